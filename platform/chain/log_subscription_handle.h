#pragma once

#include "platform/chain/log_subscription.h"

#include <QPointer>

namespace cascalux::chain {

// Holds a log subscription for whoever asked for it (ChainClient::subscribeLogs gives one):
// destroying or resetting the handle cancels the subscription, which removes the node's filter,
// and deletes it. Safe when the subscription is already gone with its client. Move-only.
class LogSubscriptionHandle {
public:
    LogSubscriptionHandle() = default;
    explicit LogSubscriptionHandle(LogSubscription* subscription);
    ~LogSubscriptionHandle();

    LogSubscriptionHandle(LogSubscriptionHandle&& other) noexcept;
    LogSubscriptionHandle& operator=(LogSubscriptionHandle&& other) noexcept;
    LogSubscriptionHandle(const LogSubscriptionHandle&) = delete;
    LogSubscriptionHandle& operator=(const LogSubscriptionHandle&) = delete;

    // The subscription; null once reset, or once it went with its client.
    LogSubscription* get() const { return subscription_; }
    LogSubscription* operator->() const { return subscription_; }
    // True while the subscription exists and polls.
    bool isActive() const { return subscription_ && subscription_->isActive(); }

    // Cancels and deletes the subscription now; the handle then holds nothing.
    void reset();

private:
    QPointer<LogSubscription> subscription_;
};

} // namespace cascalux::chain
