// A window on its own thread standing in for the update dialog: a real
// status line and a real progress bar (msctls_progress32), handlers that
// move the bar as the dialog does, and a record of the worker's messages.
#pragma once

#include <windows.h>

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "tests/net/wire/MessageRecorder.h"

struct StandInOptions {
    // Otherwise progress messages are only counted: a long download then
    // costs no memory.
    bool recordEachProgress = true;
    // The dialog lets its thread's messages run after each progress report;
    // a benchmark can leave that out to tell its cost from the worker's.
    bool pumpAfterProgress = true;
};

class DialogStandIn {
public:
    // The bar's range is stepCount × 100 + 10, its position 0, as the dialog
    // sets them before it starts the worker.
    explicit DialogStandIn(int stepCount, StandInOptions options = {});
    ~DialogStandIn();
    DialogStandIn(const DialogStandIn&) = delete;
    DialogStandIn& operator=(const DialogStandIn&) = delete;

    HWND Window() const { return m_window; }
    HWND Status() const { return m_status; }
    HWND Progress() const { return m_progress; }

    // Destroys the window and ends its thread; the handles stay invalid.
    void Close();

    // Runs on the window's thread after each worker message is recorded,
    // while a sender still waits.
    void OnMessage(std::function<void(const RecordedMessage&)> observer);
    std::vector<RecordedMessage> Messages() const;
    long ProgressCount() const;
    // True once UM_UPDATE_FINISHED has arrived, waiting at most timeoutMs.
    bool WaitFinished(unsigned timeoutMs);

    int Position() const;
    int Upper() const;
    std::string StatusText() const;

private:
    static LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    void Run(int stepCount);
    void MoveBar(UINT message, LPARAM lParam);
    void Record(const RecordedMessage& message);

    mutable std::mutex m_mutex;
    std::condition_variable m_changed;
    std::vector<RecordedMessage> m_messages;
    const StandInOptions m_options;
    long m_progressCount = 0;
    std::function<void(const RecordedMessage&)> m_observer;
    bool m_created = false;

    // Touched only on the window's thread.
    std::uint32_t m_downloadSize = 0;
    int m_stepBase = 0;  // start of the hundred the current download fills

    HWND m_window = nullptr;
    HWND m_status = nullptr;
    HWND m_progress = nullptr;
    std::thread m_thread;
};
