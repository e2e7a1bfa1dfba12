// One updater per program folder: a named mutex from the folder's full path
// (see host/InstanceName.h), owned by the updater's main thread for as long
// as it works on the folder.
#pragma once

#include <windows.h>

#include "framework/win32/ScopedHandle.h"

class UpdaterInstanceLock {
public:
    // Takes the lock of programFolder, waiting up to waitMs for another
    // updater of the folder to let it go (an updater relaunched by its
    // batch may start while the old one is still ending).
    UpdaterInstanceLock(const char* programFolder, DWORD waitMs);
    ~UpdaterInstanceLock();
    UpdaterInstanceLock(const UpdaterInstanceLock&) = delete;
    UpdaterInstanceLock& operator=(const UpdaterInstanceLock&) = delete;

    // Another updater works on the folder: this one must leave it alone.
    bool HeldElsewhere() const { return m_heldElsewhere; }

private:
    ScopedKernelHandle m_mutex;
    bool m_owned = false;
    bool m_heldElsewhere = false;
};
