/*
 * Runs a window on its own thread. The constructor starts Run and waits on m_changed until the
 * window and its two children exist. WindowProc sends each of the four worker messages first to
 * MoveBar, which moves the progress bar, then to Record, which stores or counts it under m_mutex
 * and wakes waiters. The test thread reads records under the mutex and queries the bar through
 * SendMessageA, which runs on the window's thread. Close posts WM_CLOSE and joins the thread.
 */
#include "tests/engine/wire/DialogStandIn.h"

#include "dialog/ProgressSteps.h"

#include <commctrl.h>

#include <algorithm>
#include <chrono>
#include <stdexcept>

#include "engine/UpdateMessages.h"
#include "engine/win32/PumpMessages.h"

namespace {

const char* const kClassName = "QuWorkerDialogStandIn";

}  // namespace

DialogStandIn::DialogStandIn(int stepCount, StandInOptions options) : m_options(options)
{
    // Run sets m_created even when creation fails, so the wait ends as soon as Run has tried
    // rather than at the 30-second limit.
    m_thread = std::thread([this, stepCount] { Run(stepCount); });
    std::unique_lock<std::mutex> lock(m_mutex);
    if (!m_changed.wait_for(lock, std::chrono::seconds(30), [this] { return m_created; }) || !m_window) {
        // A throwing constructor skips the destructor, so the thread must be joined here; a
        // joinable std::thread destroyed unjoined terminates the program.
        lock.unlock();
        Close();
        throw std::runtime_error("the stand-in dialog was not created");
    }
}

DialogStandIn::~DialogStandIn() { Close(); }

void DialogStandIn::Close()
{
    // After the first Close the thread is not joinable, so the destructor's later call does
    // nothing.
    if (!m_thread.joinable()) return;
    // WM_CLOSE destroys the window, WM_DESTROY posts the quit message, and GetMessageA then
    // returns 0, ending Run.
    if (m_window) ::PostMessageA(m_window, WM_CLOSE, 0, 0);
    m_thread.join();
}

void DialogStandIn::OnMessage(std::function<void(const RecordedMessage&)> observer)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    // Record copies the observer under the same lock and calls the copy outside it, so a
    // replacement does not disturb a call in progress.
    m_observer = std::move(observer);
}

std::vector<RecordedMessage> DialogStandIn::Messages() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_messages;
}

bool DialogStandIn::WaitFinished(unsigned timeoutMs)
{
    std::unique_lock<std::mutex> lock(m_mutex);
    // The predicate rescans every recorded message on each notification from Record. Only progress
    // messages may go unrecorded, so the finish message is always found once it arrives.
    return m_changed.wait_for(lock, std::chrono::milliseconds(timeoutMs), [this] {
        return std::any_of(m_messages.begin(), m_messages.end(),
                           [](const RecordedMessage& m) { return m.message == UM_UPDATE_FINISHED; });
    });
}

long DialogStandIn::ProgressCount() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_progressCount;
}

// SendMessageA from another thread runs on the window's thread and waits for the answer.
int DialogStandIn::Position() const { return static_cast<int>(::SendMessageA(m_progress, PBM_GETPOS, 0, 0)); }

// With wParam FALSE, PBM_GETRANGE returns the upper limit, for example 210 for two steps.
int DialogStandIn::Upper() const { return static_cast<int>(::SendMessageA(m_progress, PBM_GETRANGE, FALSE, 0)); }

std::string DialogStandIn::StatusText() const
{
    // The buffer includes the terminator, so longer text is cut.
    char text[512] = {};
    ::GetWindowTextA(m_status, text, sizeof text);
    return text;
}

void DialogStandIn::Run(int stepCount)
{
    WNDCLASSA windowClass{};
    windowClass.lpfnWndProc = WindowProc;
    windowClass.hInstance = ::GetModuleHandleA(nullptr);
    windowClass.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
    windowClass.lpszClassName = kClassName;
    ::RegisterClassA(&windowClass);  // fails harmlessly when an earlier stand-in registered it
    // this travels in lpCreateParams to WM_NCCREATE, where WindowProc stores it before any worker
    // message can arrive.
    HWND window = ::CreateWindowExA(0, kClassName, "worker test", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 10, 10, 400, 140,
                                    nullptr, nullptr, windowClass.hInstance, this);
    HWND status = ::CreateWindowExA(0, "STATIC", "", WS_CHILD | WS_VISIBLE | SS_LEFT, 10, 10, 360, 20, window,
                                    reinterpret_cast<HMENU>(1001), windowClass.hInstance, nullptr);
    HWND progress = ::CreateWindowExA(0, PROGRESS_CLASSA, "", WS_CHILD | WS_VISIBLE | WS_BORDER | PBS_SMOOTH, 10, 40,
                                      360, 20, window, reinterpret_cast<HMENU>(1000), windowClass.hInstance, nullptr);
    ::SendMessageA(progress, PBM_SETRANGE32, 0, ProgressRangeUpper(stepCount));
    ::SendMessageA(progress, PBM_SETPOS, 0, 0);
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        // The handles are published only together, so a non-null m_window means the other two are
        // set as well.
        if (window && status && progress) {
            m_window = window;
            m_status = status;
            m_progress = progress;
        }
        // Set even on failure, so the constructor stops waiting.
        m_created = true;
    }
    m_changed.notify_all();
    // Without a window there is nothing to pump, and the thread ends.
    if (!m_window) return;
    MSG msg;
    // GetMessageA returns 0 on WM_QUIT and -1 on error, and both end the loop.
    while (::GetMessageA(&msg, nullptr, 0, 0) > 0) {
        ::TranslateMessage(&msg);
        ::DispatchMessageA(&msg);
    }
}

// The dialog's rule: one hundred per download, the share of the bytes
// received inside it (one unit per piece when no size was announced).
void DialogStandIn::MoveBar(UINT message, LPARAM lParam)
{
    switch (message) {
    case UM_DOWNLOAD_SIZE:
        // Kept until the step ends; DownloadPosition uses it to scale the received count into the
        // hundred.
        m_downloadSize = static_cast<std::uint32_t>(lParam);
        break;
    case UM_DOWNLOAD_PROGRESS: {
        // Each report moves the bar from where it already stands.
        const int position = static_cast<int>(::SendMessageA(m_progress, PBM_GETPOS, 0, 0));
        const int next = DownloadPosition(m_stepBase, position, static_cast<ULONG_PTR>(lParam), m_downloadSize);
        // An unchanged position is not sent again.
        if (next != position) ::SendMessageA(m_progress, PBM_SETPOS, static_cast<WPARAM>(next), 0);
        if (m_options.pumpAfterProgress) ::PumpMessages();
        break;
    }
    case UM_STEP_DONE:
        // The bar jumps to the start of the next hundred whatever the download reached. The size
        // is reset, so a following download with no announced size counts by pieces.
        m_stepBase = NextStepBase(m_stepBase);
        ::SendMessageA(m_progress, PBM_SETPOS, static_cast<WPARAM>(m_stepBase), 0);
        m_downloadSize = 0;
        break;
    default:
        break;
    }
}

void DialogStandIn::Record(const RecordedMessage& message)
{
    std::function<void(const RecordedMessage&)> observer;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        // Progress messages are always counted but stored only when recordEachProgress is set.
        const bool progress = message.message == UM_DOWNLOAD_PROGRESS;
        if (progress) ++m_progressCount;
        if (!progress || m_options.recordEachProgress) m_messages.push_back(message);
        observer = m_observer;
    }
    // Waiters are woken after the lock is released and re-check their condition under it.
    m_changed.notify_all();
    // The observer runs on the window's thread outside the lock, so it may call Messages or
    // OnMessage without deadlocking.
    if (observer) observer(message);
}

LRESULT CALLBACK DialogStandIn::WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    // Messages before WM_NCCREATE see a null self, and they only reach the default branch, which
    // does not use it.
    if (message == WM_NCCREATE) {
        auto* create = reinterpret_cast<CREATESTRUCTA*>(lParam);
        ::SetWindowLongPtrA(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(create->lpCreateParams));
    }
    auto* self = reinterpret_cast<DialogStandIn*>(::GetWindowLongPtrA(window, GWLP_USERDATA));
    switch (message) {
    case UM_DOWNLOAD_SIZE:
    case UM_DOWNLOAD_PROGRESS:
    case UM_STEP_DONE:
    case UM_UPDATE_FINISHED:
        // The bar moves before the message is recorded, so an observer or waiter already sees the
        // updated bar.
        self->MoveBar(message, lParam);
        self->Record(RecordedMessage{message, wParam, lParam});
        return 0;
    case WM_CLOSE:
        ::DestroyWindow(window);
        return 0;
    case WM_DESTROY:
        ::PostQuitMessage(0);
        return 0;
    default:
        return ::DefWindowProcA(window, message, wParam, lParam);
    }
}
