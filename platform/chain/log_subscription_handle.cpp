/*
 * Passes a QPointer between handles by move. Both move operations empty their source, and
 * destruction and move assignment go through reset(), so a moved-from handle has nothing left to
 * cancel.
 */
#include "platform/chain/log_subscription_handle.h"

#include <utility>

namespace cascalux::chain {

LogSubscriptionHandle::LogSubscriptionHandle(LogSubscription* subscription)
    : subscription_(subscription) {
}

LogSubscriptionHandle::~LogSubscriptionHandle() {
    reset();
}

LogSubscriptionHandle::LogSubscriptionHandle(LogSubscriptionHandle&& other) noexcept
    : subscription_(std::exchange(other.subscription_, nullptr)) {
}

LogSubscriptionHandle& LogSubscriptionHandle::operator=(LogSubscriptionHandle&& other) noexcept {
    // Without this test, moving a handle onto itself would cancel the subscription it is meant to
    // keep.
    if (this != &other) {
        reset();
        subscription_ = std::exchange(other.subscription_, nullptr);
    }
    return *this;
}

void LogSubscriptionHandle::reset() {
    // Emptied before cancel(), so a nested reset() of this handle finds null and returns.
    LogSubscription* subscription = std::exchange(subscription_, nullptr);
    if (!subscription) {
        return;
    }
    subscription->cancel();
    // Later, not now: the handle may be reset from inside one of the subscription's handlers.
    subscription->deleteLater();
}

} // namespace cascalux::chain
