#pragma once

#include <coroutine>
#include <deque>
#include <utility>

namespace cascalux::game {

// Lets asynchronous operations of the UI thread take turns: an operation awaits acquire(),
// keeps the returned guard for as long as it needs the turn, and the next one in line goes on
// (on a later event-loop turn) when the guard dies. No thread safety: UI thread only.
class AsyncLock {
public:
    class [[nodiscard]] Guard {
    public:
        explicit Guard(AsyncLock& lock)
            : lock_(&lock) {}
        Guard(Guard&& other) noexcept
            : lock_(std::exchange(other.lock_, nullptr)) {}
        Guard& operator=(Guard&&) = delete;
        ~Guard();

    private:
        AsyncLock* lock_;
    };

    class [[nodiscard]] Acquire {
    public:
        explicit Acquire(AsyncLock& lock)
            : lock_(lock) {}
        bool await_ready();
        void await_suspend(std::coroutine_handle<> waiter);
        Guard await_resume() { return Guard(lock_); }

    private:
        AsyncLock& lock_;
    };

    AsyncLock() = default;
    AsyncLock(const AsyncLock&) = delete;
    AsyncLock& operator=(const AsyncLock&) = delete;

    // Resumes at once when nobody holds the lock, else after everyone who asked before.
    Acquire acquire() { return Acquire(*this); }

private:
    void release();

    bool held_ = false;
    std::deque<std::coroutine_handle<>> waiters_;
};

} // namespace cascalux::game
