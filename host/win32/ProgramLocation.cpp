/*
 * Gets the running program's path from its module file name, and its folder by cutting that path
 * with the code-page-aware FolderOfPath.
 */
#include "host/win32/HostProbes.h"
#include "host/PathFolder.h"
#include "host/win32/ProcessCodePage.h"

#include <windows.h>

CString GetProgramPath()
{
    char path[MAX_PATH] = {};
    DWORD length = ::GetModuleFileNameA(nullptr, path, MAX_PATH);
    if (length == 0) return CString();
    // A path that fills the buffer comes back truncated to MAX_PATH - 1 bytes.
    return CString(path, length < MAX_PATH ? length : MAX_PATH - 1);
}

CString GetProgramFolder()
{
    return FolderOfPath(GetProgramPath(), IsProcessLeadByte);
}
