#pragma once

#include "platform/chain/sleep.h"
#include "platform/chain/with_retry.h"

#include <chrono>

namespace cascalux::incubadora {

// The incubator's chain reads run twice at most, `pause` apart (2 s in the app): whatever the
// failure, one more attempt; the second failure reaches the caller. A closed client is not
// asked again.
template <typename Operation>
auto callWithRetry(const chain::Sleep& sleep, std::chrono::milliseconds pause,
                   Operation operation) {
    constexpr int attempts = 2;
    return chain::withRetry(attempts, pause, sleep, std::move(operation));
}

} // namespace cascalux::incubadora
