#include "host/win32/StartProgram.h"

ScopedKernelHandle StartProgram(const char* path, const char* currentFolder)
{
    STARTUPINFOA startup = {};
    startup.cb = sizeof(startup);
    PROCESS_INFORMATION started = {};
    // The program gets an empty command line, not its own path: install
    // programs are run without arguments.
    char commandLine[1] = {};
    if (!::CreateProcessA(path, commandLine, nullptr, nullptr, FALSE, CREATE_DEFAULT_ERROR_MODE,
                          nullptr, currentFolder, &startup, &started))
        return ScopedKernelHandle();
    ScopedKernelHandle thread(started.hThread);
    return ScopedKernelHandle(started.hProcess);
}

bool AwaitProgramEnd(const ScopedKernelHandle& process)
{
    if (!process) return false;
    ::WaitForSingleObject(process.Get(), INFINITE);
    return true;
}
