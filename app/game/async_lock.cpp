#include "app/game/async_lock.h"

#include <QTimer>

namespace cascalux::game {

AsyncLock::Guard::~Guard() {
    if (lock_) {
        lock_->release();
    }
}

bool AsyncLock::Acquire::await_ready() {
    if (lock_.held_) {
        return false;
    }
    lock_.held_ = true;
    return true;
}

void AsyncLock::Acquire::await_suspend(std::coroutine_handle<> waiter) {
    lock_.waiters_.push_back(waiter);
}

void AsyncLock::release() {
    if (waiters_.empty()) {
        held_ = false;
        return;
    }
    // The turn passes straight to the next waiter; it runs once the releasing code has
    // finished, not inside it.
    const std::coroutine_handle<> next = waiters_.front();
    waiters_.pop_front();
    QTimer::singleShot(0, [next] { next.resume(); });
}

} // namespace cascalux::game
