// A window on its own thread that records every update message sent to it,
// standing in for the update dialog.
#pragma once

#include <windows.h>

#include <functional>
#include <future>
#include <mutex>
#include <ostream>
#include <thread>
#include <vector>

struct RecordedMessage {
    UINT message;
    WPARAM wParam;
    LPARAM lParam;

    friend bool operator==(const RecordedMessage& a, const RecordedMessage& b)
    {
        return a.message == b.message && a.wParam == b.wParam && a.lParam == b.lParam;
    }
    friend std::ostream& operator<<(std::ostream& out, const RecordedMessage& m);
};

class MessageRecorder {
public:
    MessageRecorder();
    ~MessageRecorder();
    MessageRecorder(const MessageRecorder&) = delete;
    MessageRecorder& operator=(const MessageRecorder&) = delete;

    HWND Window() const { return m_window; }
    std::vector<RecordedMessage> Messages() const;
    // Runs on the window's thread after each recorded message, while a
    // sender still waits for it: a test can act at an exact point.
    void OnMessage(std::function<void(const RecordedMessage&)> observer);

private:
    static LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    void Run(std::promise<HWND>& created);

    mutable std::mutex m_mutex;
    std::vector<RecordedMessage> m_messages;
    std::function<void(const RecordedMessage&)> m_observer;
    HWND m_window = nullptr;
    std::thread m_thread;
};
