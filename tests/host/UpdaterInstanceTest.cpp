// The folder lock between threads (a mutex is re-entrant within a thread,
// so the other updater is played by a second thread).
#include <gtest/gtest.h>

#include <windows.h>

#include <memory>

#include "host/win32/UpdaterInstance.h"

namespace {

const DWORD kBoundMs = 30000;

// A thread that takes the lock of folder and keeps it until released.
class OtherUpdater {
public:
    explicit OtherUpdater(const char* folder) : m_folder(folder)
    {
        m_thread.Reset(::CreateThread(nullptr, 0, &OtherUpdater::Run, this, 0, nullptr));
        EXPECT_EQ(WAIT_OBJECT_0, ::WaitForSingleObject(m_locked.Get(), kBoundMs));
    }
    ~OtherUpdater()
    {
        Release();
        ::WaitForSingleObject(m_thread.Get(), kBoundMs);
    }
    void Release() { ::SetEvent(m_release.Get()); }

private:
    static DWORD WINAPI Run(LPVOID self)
    {
        auto* other = static_cast<OtherUpdater*>(self);
        const UpdaterInstanceLock lock(other->m_folder, 0);
        other->heldElsewhere = lock.HeldElsewhere();
        ::SetEvent(other->m_locked.Get());
        ::WaitForSingleObject(other->m_release.Get(), kBoundMs);
        return 0;
    }

    const char* m_folder;
    ScopedKernelHandle m_locked{::CreateEventA(nullptr, TRUE, FALSE, nullptr)};
    ScopedKernelHandle m_release{::CreateEventA(nullptr, TRUE, FALSE, nullptr)};
    ScopedKernelHandle m_thread;

public:
    bool heldElsewhere = true;
};

TEST(UpdaterInstance, SecondUpdaterOfTheSameFolderInAnyLetterCaseIsTurnedAway)
{
    OtherUpdater first("C:\\Quillario Test\\Plus");
    ASSERT_FALSE(first.heldElsewhere);
    EXPECT_TRUE(UpdaterInstanceLock("C:\\Quillario Test\\Plus", 0).HeldElsewhere());
    EXPECT_TRUE(UpdaterInstanceLock("c:\\quillario test\\PLUS", 0).HeldElsewhere());
    EXPECT_FALSE(UpdaterInstanceLock("C:\\Quillario Test\\Other", 0).HeldElsewhere());
}

TEST(UpdaterInstance, LockIsFreeAgainOnceTheOtherLetsGo)
{
    {
        OtherUpdater first("C:\\Quillario Test\\Plus");
        ASSERT_FALSE(first.heldElsewhere);
    }
    EXPECT_FALSE(UpdaterInstanceLock("C:\\Quillario Test\\Plus", 0).HeldElsewhere());
}

// Lets the other updater go a moment later, from a thread of its own.
DWORD WINAPI ReleaseSoon(LPVOID other)
{
    ::Sleep(200);
    static_cast<OtherUpdater*>(other)->Release();
    return 0;
}

// The relaunched updater starts while the old one is still ending.
TEST(UpdaterInstance, WaitingUpdaterGetsTheLockWhenTheOtherEnds)
{
    OtherUpdater first("C:\\Quillario Test\\Plus");
    ASSERT_FALSE(first.heldElsewhere);
    ScopedKernelHandle releaser(::CreateThread(nullptr, 0, ReleaseSoon, &first, 0, nullptr));
    EXPECT_FALSE(UpdaterInstanceLock("C:\\Quillario Test\\Plus", kBoundMs).HeldElsewhere());
    ::WaitForSingleObject(releaser.Get(), kBoundMs);
}

}  // namespace
