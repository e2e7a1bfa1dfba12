/*
 * Starts the program plainly, without any signature check, and waits for it to end.
 */
#include "host/win32/ProcessControl.h"

#include "host/win32/StartProgram.h"

bool RunProgramAndWait(const char* path)
{
    return AwaitProgramEnd(StartProgram(path));
}
