// A stop request that one thread raises and another polls between pieces of
// work. Raising it is the only write; it is never lowered again.
//
// Both operations are sequentially consistent: the worker leaves its download
// phase (UpdateJob::downloading) and then polls, the dialog raises and then
// reads the flag, and at least one of them must see the other's write.
#pragma once

#include <atomic>

class CancelRequest {
public:
    void Raise() { m_raised.store(true); }
    bool IsRaised() const { return m_raised.load(); }

private:
    std::atomic<bool> m_raised{false};
};
