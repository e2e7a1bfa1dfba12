// The dialog's thread as the worker meets it: messages sent to it (the
// worker waits until each is handled, as SendMessage does) and messages
// posted to it (queued, as PostMessage does), taken in order by one thread.
#pragma once

#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <string>

#include "engine/UpdateJob.h"

struct ChannelMessage {
    enum Kind { Status, Progress, StepNote, Finished } kind;
    std::string text;
    std::shared_ptr<UpdateJob> job;  // Finished: the job handed over with the post
};

class DialogChannel {
public:
    // Returns once the dialog's thread has handled the message.
    void Send(ChannelMessage message)
    {
        auto item = std::make_shared<Item>(Item{std::move(message), false});
        std::unique_lock<std::mutex> lock(m_mutex);
        m_queue.push_back(item);
        m_changed.notify_all();
        m_changed.wait(lock, [&item] { return item->handled; });
    }

    void Post(ChannelMessage message)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (message.kind == ChannelMessage::Finished) ++m_finishedPosts;
        m_queue.push_back(std::make_shared<Item>(Item{std::move(message), true}));
        m_changed.notify_all();
    }

    // On the dialog's thread: waits for the next message, hands it to
    // handle, then releases its sender.
    template <typename Handler>
    void HandleNext(Handler handle)
    {
        std::shared_ptr<Item> item;
        {
            std::unique_lock<std::mutex> lock(m_mutex);
            m_changed.wait(lock, [this] { return !m_queue.empty(); });
            item = m_queue.front();
            m_queue.pop_front();
        }
        handle(item->message);
        std::lock_guard<std::mutex> lock(m_mutex);
        item->handled = true;
        m_changed.notify_all();
    }

    int FinishedPosts() const
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_finishedPosts;
    }

private:
    struct Item {
        ChannelMessage message;
        bool handled;
    };

    mutable std::mutex m_mutex;
    std::condition_variable m_changed;
    std::deque<std::shared_ptr<Item>> m_queue;
    int m_finishedPosts = 0;
};
