// Which failed moves mean an installed file in use.
#pragma once

#include <windows.h>

// Only an installed file in use waits for the next start: a move that fails
// for another reason (another volume, a missing folder) fails then too, and
// a pending restart would only hide the lost update.
inline bool IsFileInUse(DWORD error)
{
    return error == ERROR_SHARING_VIOLATION || error == ERROR_LOCK_VIOLATION || error == ERROR_ACCESS_DENIED ||
           error == ERROR_USER_MAPPED_FILE;
}
