#include "host/win32/ProcessControl.h"

#include <windows.h>

#include "framework/win32/ScopedHandle.h"

namespace {

bool EnableShutdownPrivilege()
{
    HANDLE opened = nullptr;
    if (!::OpenProcessToken(::GetCurrentProcess(), TOKEN_ADJUST_PRIVILEGES | TOKEN_QUERY, &opened))
        return false;
    ScopedKernelHandle token(opened);

    TOKEN_PRIVILEGES privileges = {};
    privileges.PrivilegeCount = 1;
    privileges.Privileges[0].Attributes = SE_PRIVILEGE_ENABLED;
    if (!::LookupPrivilegeValueA(nullptr, "SeShutdownPrivilege", &privileges.Privileges[0].Luid))
        return false;
    // The call succeeds even when the user lacks the privilege; only the last
    // error (ERROR_NOT_ALL_ASSIGNED) tells. Cleared first, as not every
    // implementation resets it on full success.
    ::SetLastError(ERROR_SUCCESS);
    ::AdjustTokenPrivileges(token.Get(), FALSE, &privileges, 0, nullptr, nullptr);
    return ::GetLastError() == ERROR_SUCCESS;
}

}  // namespace

bool RestartWindows()
{
    if (!EnableShutdownPrivilege()) return false;
    return ::ExitWindowsEx(EWX_REBOOT, SHTDN_REASON_MAJOR_APPLICATION | SHTDN_REASON_MINOR_MAINTENANCE) != 0;
}
