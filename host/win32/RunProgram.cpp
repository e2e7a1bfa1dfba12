#include "host/win32/ProcessControl.h"

#include <windows.h>

#include "framework/win32/ScopedHandle.h"

bool RunProgramAndWait(const char* path)
{
    STARTUPINFOA startup = {};
    startup.cb = sizeof(startup);
    PROCESS_INFORMATION started = {};
    // The program gets an empty command line, not its own path: install
    // programs are run without arguments.
    char commandLine[1] = {};
    if (!::CreateProcessA(path, commandLine, nullptr, nullptr, FALSE, CREATE_DEFAULT_ERROR_MODE,
                          nullptr, nullptr, &startup, &started))
        return false;
    ScopedKernelHandle process(started.hProcess);
    ScopedKernelHandle thread(started.hThread);
    ::WaitForSingleObject(process.Get(), INFINITE);
    return true;
}
