// net_download_bench HOST OBJECT DEST: downloads OBJECT from HOST with
// DownloadFile, its messages going to a window on another thread as they go
// to the dialog, and prints one line of figures for run-download-bench.
#include "bench/common/ProcessCpu.h"
#include "net/DownloadMessages.h"
#include "framework/win32/WinApp.h"
#include "net/win32/FileDownload.h"
#include "net/win32/UpdateSession.h"

#include <psapi.h>

#include <chrono>
#include <cstdio>
#include <future>
#include <thread>

namespace {

// Counts the progress messages; stands in for the dialog's thread.
LRESULT CALLBACK CountingProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    // Kept across calls, so it counts every progress message dispatched to this window since the
    // process started.
    static long progressMessages = 0;
    switch (message) {
    case UM_DOWNLOAD_PROGRESS: ++progressMessages; return 0;
    // Stores the count in the window's user data, which the main thread reads after the download
    // returns; progress messages handled after this one are not included.
    case UM_STEP_DONE: ::SetWindowLongPtrA(window, GWLP_USERDATA, progressMessages); return 0;
    // The main thread posts WM_CLOSE when it is done; destroying the window leads to WM_DESTROY
    // below.
    case WM_CLOSE: ::DestroyWindow(window); return 0;
    // The quit message makes GetMessageA return 0, which ends the receiver's loop so that the join
    // in main can return.
    case WM_DESTROY: ::PostQuitMessage(0); return 0;
    default: return ::DefWindowProcA(window, message, wParam, lParam);
    }
}

// Creates the window on this thread and runs its message loop here, so the download's messages are
// handled on another thread, as they are for the dialog.
void RunReceiver(std::promise<HWND>& created)
{
    WNDCLASSA windowClass{};
    windowClass.lpfnWndProc = CountingProc;
    windowClass.hInstance = ::GetModuleHandleA(nullptr);
    windowClass.lpszClassName = "QuNetBenchReceiver";
    ::RegisterClassA(&windowClass);
    // HWND_MESSAGE makes a message-only window: it is never shown and only receives messages.
    HWND window = ::CreateWindowExA(0, windowClass.lpszClassName, "", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                                    windowClass.hInstance, nullptr);
    // Hands the handle to the main thread, which waits for it, so the window exists before
    // DownloadFile starts posting to it; if creation failed the handle is null and the loop below
    // is skipped.
    created.set_value(window);
    MSG msg;
    while (window && ::GetMessageA(&msg, nullptr, 0, 0) > 0) ::DispatchMessageA(&msg);
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 4) {
        std::fprintf(stderr, "usage: net_download_bench HOST OBJECT DEST\n");
        return 2;
    }
    // Sockets must be initialised before the session is created and connected.
    if (!AfxSocketInit()) return 2;
    UpdateSession& session = CreateUpdateSession({argv[1]});
    // Any result other than 1 is reported as the host not answering.
    if (ConnectSession(session) != 1) {
        std::fprintf(stderr, "net_download_bench: %s did not answer\n", argv[1]);
        return 1;
    }
    std::promise<HWND> created;
    std::future<HWND> receiver = created.get_future();
    std::thread receiverThread([&created] { RunReceiver(created); });
    // Blocks until RunReceiver has created its window.
    HWND window = receiver.get();

    CString path(argv[3]);
    // The CPU and wall times bracket only DownloadFile, not the connection or the thread start.
    const double cpuBefore = ProcessCpuSeconds();
    const auto start = std::chrono::steady_clock::now();
    const int result = DownloadFile(path, session.connectHandle.Get(), session.internetHandle.Get(), argv[2], window);
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    const double cpu = ProcessCpuSeconds() - cpuBefore;
    const long progressMessages = static_cast<long>(::GetWindowLongPtrA(window, GWLP_USERDATA));

    PROCESS_MEMORY_COUNTERS memory{};
    ::GetProcessMemoryInfo(::GetCurrentProcess(), &memory, sizeof memory);
    std::printf("result=%d seconds=%.3f cpu=%.3f progress_messages=%ld peak_working_set=%llu peak_pagefile=%llu\n",
                result, seconds, cpu, progressMessages,
                static_cast<unsigned long long>(memory.PeakWorkingSetSize),
                static_cast<unsigned long long>(memory.PeakPagefileUsage));

    ::PostMessageA(window, WM_CLOSE, 0, 0);
    // Returns once the receiver's loop has ended after the WM_CLOSE posted above.
    receiverThread.join();
    DestroySession();
    // A positive DownloadFile result counts as success.
    return result > 0 ? 0 : 1;
}
