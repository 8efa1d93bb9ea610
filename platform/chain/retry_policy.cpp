/*
 * Decides whether a failed request may be repeated and how long to wait first. It neither sends
 * nor sleeps itself.
 */
#include "platform/chain/retry_policy.h"

#include <algorithm>

namespace cascalux::chain {

RetryPolicy RetryPolicy::none() {
    RetryPolicy policy;
    policy.attempts = 1;
    return policy;
}

bool RetryPolicy::mayRepeat(const QString& method, const ChainError& failure) {
    using Kind = ChainError::Kind;
    // Tested before the kind of failure, so not even a 429 lets a raw transaction be repeated.
    if (method == QLatin1String("eth_sendRawTransaction")) {
        return false;
    }
    // A 429 turned the request away at the door: nothing of it reached the node.
    if (failure.kind() == Kind::TooManyRequests) {
        return true;
    }
    if (method == QLatin1String("eth_newFilter")) {
        return false;
    }
    return failure.kind() == Kind::ConnectionClosed || failure.kind() == Kind::Timeout;
}

std::chrono::milliseconds
RetryPolicy::pauseAfter(int failures, std::optional<std::chrono::seconds> retryAfter) const {
    // With the default pause and cap, two failures give 400 ms, a Retry-After of 1 s raises that
    // to 1000 ms, and the 1200 ms of six failures are cut to 1000 ms.
    const std::chrono::milliseconds growing = pause * failures;
    const std::chrono::milliseconds asked = retryAfter.value_or(std::chrono::seconds(0));
    return std::min(std::max(growing, asked), cap);
}

} // namespace cascalux::chain
