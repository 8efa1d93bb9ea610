#pragma once

#include "platform/chain/chain_error.h"
#include "platform/chain/sleep.h"

#include <QString>
#include <chrono>
#include <optional>

namespace cascalux::chain {

// How a request the node turned away for a passing reason (HTTP 429, a connection reset or
// closed before the reply, no answer within the time limit) is asked again: `attempts` sends at
// most, pausing pause × 1 after the first failure, pause × 2 after the second, never longer
// than `cap`. A 429 whose Retry-After asks for a longer pause gets it, up to the cap.
//
// Only what is safe to ask twice is asked again: eth_sendRawTransaction never (a send whose
// answer was lost is settled by its hash), eth_newFilter only after a 429 (a lost answer may
// have left a filter on the node, and a second one would be another). A Closed client, a JSON-RPC
// error and any other failure reach the caller at once.
struct RetryPolicy {
    int attempts = 3;
    std::chrono::milliseconds pause{200};
    std::chrono::milliseconds cap{1000};
    Sleep sleep = realSleep;

    // Every request is sent once.
    static RetryPolicy none();

    // Whether a request of the method that failed so may be sent again.
    static bool mayRepeat(const QString& method, const ChainError& failure);

    // The pause after the given number of failures, with the node's Retry-After when it gave one.
    std::chrono::milliseconds pauseAfter(int failures,
                                         std::optional<std::chrono::seconds> retryAfter) const;
};

} // namespace cascalux::chain
