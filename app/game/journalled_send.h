#pragma once

#include "platform/chain/chain_client.h"
#include "platform/chain/transaction_signer.h"

#include <QCoro/QCoroTask>
#include <chrono>
#include <exception>
#include <optional>

namespace cascalux::game {

// The node's refusal of a transaction that it does not know: nothing of it left.
struct SendRefusal {
    std::exception_ptr failure;
};

// Sends a signed transaction whose journal record is written, once: nothing here signs or sends
// anything else. A failed send may still have reached the chain (a reply lost after the node
// took it, then "nonce too low" or "already known" for the repeated request), so the send counts
// as failed only when the node refused a transaction that it does not know (asked within
// lookupLimit). Returns that refusal; nothing when the transaction left or may have left, and
// its journal record must then stay until its receipt settles it.
QCoro::Task<std::optional<SendRefusal>> sendJournalled(chain::ChainClient& client,
                                                       chain::SignedTransaction transaction,
                                                       std::chrono::milliseconds lookupLimit);

} // namespace cascalux::game
