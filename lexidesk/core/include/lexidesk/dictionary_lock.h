#pragma once

#include <atomic>
#include <mutex>

namespace lexidesk {

// The one lock every user of the dictionaries takes (recursive: a look-up may call another).
// Callers that have to wait for it are counted, so a long worker can step aside for them
// between two batches of its work instead of taking the lock straight back. Lockable, for
// std::lock_guard and std::unique_lock; thread-safe.
class DictionaryLock {
public:
    void lock()
    {
        if (m_mutex.try_lock()) return;
        m_waiting.fetch_add(1, std::memory_order_relaxed);
        m_mutex.lock();
        m_waiting.fetch_sub(1, std::memory_order_relaxed);
    }
    bool try_lock() { return m_mutex.try_lock(); }
    void unlock() { m_mutex.unlock(); }
    // True while some thread is blocked in lock(). A hint: it may change at once.
    bool contended() const { return m_waiting.load(std::memory_order_relaxed) > 0; }

private:
    std::recursive_mutex m_mutex;
    std::atomic<int> m_waiting{0};
};

} // namespace lexidesk
