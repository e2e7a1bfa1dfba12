/*
 * Tests PumpMessages against a probe window and an application object whose idle handler records
 * each count it is given. The tests expect waiting messages to be dispatched first, then idle work
 * to run with counts 0, 1, 2 and so on until the handler returns FALSE. A waiting quit message
 * must end the pump with false, run no idle work and be posted again.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/win32/PumpMessages.h"
#include "framework/win32/ScopedHandle.h"
#include "framework/win32/WinApp.h"

namespace {

const UINT kProbeMessage = WM_APP + 7;

// Asks for idle work while the count is below its limit, noting each count.
class IdleRecordingApp : public CWinAppEx {
public:
    // With idleLimit 2 the counts 0 and 1 ask for more work and count 2 stops it, so the recorded
    // counts are 0, 1, 2.
    BOOL OnIdle(LONG count) override
    {
        counts.push_back(count);
        return count < idleLimit;
    }
    LONG idleLimit = 2;
    std::vector<LONG> counts;
};

// A message-only window that counts the probe messages dispatched to it.
class ProbeWindow {
public:
    ProbeWindow()
    {
        WNDCLASSA windowClass{};
        windowClass.lpfnWndProc = Procedure;
        windowClass.hInstance = ::GetModuleHandleA(nullptr);
        windowClass.lpszClassName = "QuPumpProbe";
        ::RegisterClassA(&windowClass);
        m_window = ::CreateWindowA("QuPumpProbe", "", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, nullptr, nullptr);
        // s_received is static, so it is reset here; otherwise counts from an earlier test would
        // carry over.
        s_received = 0;
    }
    ~ProbeWindow() { ::DestroyWindow(m_window); }
    ProbeWindow(const ProbeWindow&) = delete;
    ProbeWindow& operator=(const ProbeWindow&) = delete;

    HWND Get() const { return m_window; }
    static int Received() { return s_received; }

private:
    // The procedure is static, so it can only count into static state, not into the instance.
    static LRESULT CALLBACK Procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
    {
        if (message == kProbeMessage) {
            ++s_received;
            return 0;
        }
        return ::DefWindowProcA(window, message, wParam, lParam);
    }
    // One counter shared by every ProbeWindow; only one probe window exists at a time in these
    // tests.
    static inline int s_received = 0;
    HWND m_window;
};

bool QuitIsWaiting()
{
    MSG message;
    // PM_REMOVE takes the quit message off the queue so that it cannot end a later test's pump.
    return ::PeekMessageA(&message, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE) != FALSE;
}

TEST(PumpMessages, DispatchesWaitingMessagesThenRunsIdleWorkUntilItStops)
{
    IdleRecordingApp app;
    ProbeWindow window;
    ASSERT_NE(nullptr, window.Get());
    for (int i = 0; i < 3; ++i) ASSERT_TRUE(::PostMessageA(window.Get(), kProbeMessage, 0, 0));

    EXPECT_TRUE(PumpMessages());
    EXPECT_EQ(3, ProbeWindow::Received());
    EXPECT_EQ((std::vector<LONG>{0, 1, 2}), app.counts);
    MSG left;
    // All three posted messages must have been taken off the queue, not just dispatched.
    EXPECT_FALSE(::PeekMessageA(&left, nullptr, 0, 0, PM_NOREMOVE));
}

TEST(PumpMessages, WithNothingWaitingRunsOnlyTheIdleWork)
{
    IdleRecordingApp app;
    // Limit 0 makes the first idle call, count 0, return FALSE, so exactly one call is recorded.
    app.idleLimit = 0;
    EXPECT_TRUE(PumpMessages());
    EXPECT_EQ((std::vector<LONG>{0}), app.counts);
}

TEST(PumpMessages, TheQuitMessageStopsItAndIsPostedAgain)
{
    IdleRecordingApp app;
    ProbeWindow window;
    ::PostQuitMessage(3);
    EXPECT_FALSE(PumpMessages());
    EXPECT_TRUE(app.counts.empty());
    EXPECT_TRUE(QuitIsWaiting());
}

}  // namespace
