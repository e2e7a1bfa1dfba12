// A stop request that one thread raises and another polls between pieces of
// work. Raising it is the only write; it is never lowered again.
#pragma once

#include <atomic>

class CancelRequest {
public:
    void Raise() { m_raised.store(true, std::memory_order_release); }
    bool IsRaised() const { return m_raised.load(std::memory_order_acquire); }

private:
    std::atomic<bool> m_raised{false};
};
