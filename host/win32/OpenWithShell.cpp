/*
 * Hands the path to the shell's "open" verb in a normal window and ignores the result.
 */
#include "host/win32/ProcessControl.h"

#include <windows.h>
#include <shellapi.h>

void OpenWithShell(const char* path)
{
    ::ShellExecuteA(nullptr, "open", path, nullptr, nullptr, SW_SHOWNORMAL);
}
