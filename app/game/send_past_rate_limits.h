#pragma once

#include "platform/chain/chain_client.h"
#include "platform/chain/sleep.h"
#include "platform/chain/transaction_signer.h"

#include <QCoro/QCoroTask>
#include <chrono>

namespace cascalux::game {

// Sends a signed transaction. A public node under load turns a send away with HTTP 429 before
// it reaches the chain; such a send goes out again, after a pause, once the node says it does
// not know the transaction (asked within lookupLimit) — never blindly: a lost answer or any other
// failure is the caller's to settle by the hash. Throws the last failure.
QCoro::Task<> sendPastRateLimits(chain::ChainClient& client, chain::SignedTransaction transaction,
                                 std::chrono::milliseconds lookupLimit,
                                 chain::Sleep sleep = chain::realSleep);

} // namespace cascalux::game
