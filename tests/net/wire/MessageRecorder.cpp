/*
 * Runs a message-only window on a thread of its own that appends each download message it receives
 * to a shared list and then hands it to an optional observer. The constructor starts the thread
 * and waits up to 30 seconds for Run to report the window handle through a promise, throwing if
 * none arrives. The destructor posts WM_CLOSE, so the window is destroyed, the quit message ends
 * the loop and the thread can be joined. WindowProc finds the recorder through the pointer given
 * at creation, and m_mutex guards the list and the observer shared with test threads.
 */
#include "tests/net/wire/MessageRecorder.h"

#include "net/DownloadMessages.h"

#include <chrono>
#include <future>
#include <stdexcept>

namespace {

// Window class name shared by the windows of all recorders in the process.
const char* const kClassName = "QuNetMessageRecorder";

// The download's messages by name; any other (the worker's finish, say) by number.
std::ostream& PutMessageName(std::ostream& out, UINT message)
{
    // Each download message is printed by name only; for any other message the hex switch is reset
    // afterwards, so later numbers on the same stream print in decimal.
    switch (message) {
    case UM_DOWNLOAD_SIZE: return out << "UM_DOWNLOAD_SIZE";
    case UM_DOWNLOAD_PROGRESS: return out << "UM_DOWNLOAD_PROGRESS";
    case UM_STEP_DONE: return out << "UM_STEP_DONE";
    default: return out << "message 0x" << std::hex << message << std::dec;
    }
}

}  // namespace

std::ostream& operator<<(std::ostream& out, const RecordedMessage& m)
{
    // lParam is widened to long long so it prints as a signed number whatever LPARAM's width; e.g.
    // UM_DOWNLOAD_PROGRESS with wParam 3 and lParam 40 prints as UM_DOWNLOAD_PROGRESS(3, 40).
    return PutMessageName(out, m.message) << '(' << m.wParam << ", " << static_cast<long long>(m.lParam) << ')';
}

MessageRecorder::MessageRecorder()
{
    std::promise<HWND> created;
    std::future<HWND> window = created.get_future();
    m_thread = std::thread([this, &created] { Run(created); });
    // m_window is assigned only when the window thread reported a non-null handle within the wait;
    // a null handle means Run returned without entering its loop, so the join here finishes.
    if (window.wait_for(std::chrono::seconds(30)) != std::future_status::ready || !(m_window = window.get())) {
        if (m_thread.joinable()) m_thread.join();
        throw std::runtime_error("the recording window was not created");
    }
}

MessageRecorder::~MessageRecorder()
{
    ::PostMessageA(m_window, WM_CLOSE, 0, 0);
    // WM_CLOSE leads to DestroyWindow, WM_DESTROY and PostQuitMessage, which ends Run's GetMessage
    // loop; only then does the join return.
    m_thread.join();
}

std::vector<RecordedMessage> MessageRecorder::Messages() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    // Returns a copy, so the caller can inspect it while the window thread keeps appending.
    return m_messages;
}

void MessageRecorder::OnMessage(std::function<void(const RecordedMessage&)> observer)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_observer = std::move(observer);
}

void MessageRecorder::Run(std::promise<HWND>& created)
{
    WNDCLASSA windowClass{};
    windowClass.lpfnWndProc = WindowProc;
    windowClass.hInstance = ::GetModuleHandleA(nullptr);
    windowClass.lpszClassName = kClassName;
    ::RegisterClassA(&windowClass);  // fails harmlessly when an earlier recorder registered it
    HWND window = ::CreateWindowExA(0, kClassName, "", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                                    windowClass.hInstance, this);
    // Set even when creation failed, so the constructor gets a null handle at once instead of
    // waiting out its timeout.
    created.set_value(window);
    if (!window) return;
    MSG msg;
    while (::GetMessageA(&msg, nullptr, 0, 0) > 0) ::DispatchMessageA(&msg);
}

LRESULT CALLBACK MessageRecorder::WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    // The recorder pointer passed as CreateWindowExA's last argument is stored on WM_NCCREATE,
    // before CreateWindowExA returns, so later messages find it through GWLP_USERDATA.
    if (message == WM_NCCREATE) {
        auto* create = reinterpret_cast<CREATESTRUCTA*>(lParam);
        ::SetWindowLongPtrA(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(create->lpCreateParams));
    }
    auto* self = reinterpret_cast<MessageRecorder*>(::GetWindowLongPtrA(window, GWLP_USERDATA));
    switch (message) {
    case UM_DOWNLOAD_SIZE:
    case UM_DOWNLOAD_PROGRESS:
    case UM_STEP_DONE: {
        const RecordedMessage recorded{message, wParam, lParam};
        // The observer is copied under the lock and called after the lock is released, so an
        // observer may call Messages or OnMessage without deadlocking on the non-recursive
        // m_mutex.
        std::function<void(const RecordedMessage&)> observer;
        {
            std::lock_guard<std::mutex> lock(self->m_mutex);
            self->m_messages.push_back(recorded);
            observer = self->m_observer;
        }
        if (observer) observer(recorded);
        return 0;
    }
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
