#pragma once

#include "platform/chain/chain_client.h"
#include "platform/chain/receipt.h"
#include "platform/chain/sleep.h"

#include <QCoroTask>
#include <chrono>

namespace cascalux::chain {

// What a receipt request that fails (time-out, connection, an error reply) does to the wait.
enum class FailedPoll {
    EndsTheWait, // the failure reaches the caller at once
    IsRetried,   // the next request goes out one interval later, until the wait's end
};

// Asks the node for the transaction's receipt (eth_getTransactionReceipt) at once, then once per
// interval while it answers that it has none, and returns the first receipt whatever its status.
// Each request is bounded by the time left. When `timeout` has passed without a receipt it fails
// with a Timeout ChainError ("TimeoutException: no receipt for <hash> within <n> ms").
//
// The client may be closed or destroyed meanwhile: the wait then ends with a Closed error, which
// is never retried, and touches nothing of it.
QCoro::Task<Receipt> waitForReceipt(ChainClient& client, QString transactionHash,
                                    std::chrono::milliseconds interval,
                                    std::chrono::milliseconds timeout, Sleep sleep = realSleep,
                                    FailedPoll failedPoll = FailedPoll::EndsTheWait);

} // namespace cascalux::chain
