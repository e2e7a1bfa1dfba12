#include "host/win32/UpdaterInstance.h"

#include "host/InstanceName.h"
#include "host/win32/ProcessCodePage.h"

namespace {

// The same folder reached through a short (8.3) name is the same folder.
CString LongFolderPath(const char* folder)
{
    char path[MAX_PATH] = {};
    const DWORD length = ::GetLongPathNameA(folder, path, MAX_PATH);
    return length > 0 && length < MAX_PATH ? CString(path, length) : CString(folder);
}

}  // namespace

UpdaterInstanceLock::UpdaterInstanceLock(const char* programFolder, DWORD waitMs)
{
    const CString name = UpdaterInstanceName(LongFolderPath(programFolder), IsProcessLeadByte);
    m_mutex.Reset(::CreateMutexA(nullptr, FALSE, name));
    if (!m_mutex) {
        // Another user's updater made it; any other failure leaves the run
        // unguarded rather than never updating.
        m_heldElsewhere = ::GetLastError() == ERROR_ACCESS_DENIED;
        return;
    }
    // An abandoned lock belonged to an updater that ended without letting go.
    const DWORD waited = ::WaitForSingleObject(m_mutex.Get(), waitMs);
    m_owned = waited == WAIT_OBJECT_0 || waited == WAIT_ABANDONED;
    m_heldElsewhere = waited == WAIT_TIMEOUT;
}

UpdaterInstanceLock::~UpdaterInstanceLock()
{
    if (m_owned) ::ReleaseMutex(m_mutex.Get());
}
