/*
 * Sends one signed transaction and separates "certainly refused" from "may have left". Only when
 * the send fails in a way that leaves doubt is the node asked for the hash, and only a clear "not
 * known" becomes a refusal.
 */
#include "app/game/journalled_send.h"

#include "app/game/diagnostic.h"
#include "app/game/failure_table.h"
#include "app/game/send_past_rate_limits.h"
#include "platform/chain/chain_error.h"

#include <optional>

namespace cascalux::game {

namespace {

// A node's answer to a repeated send of a transaction it already took.
bool saysAlreadyTaken(const chain::ChainError& error) {
    return containsNeedle(error.text(),
                          {QStringLiteral("nonce too low"), QStringLiteral("already known"),
                           QStringLiteral("known transaction")});
}

} // namespace

QCoro::Task<std::optional<SendRefusal>> sendJournalled(chain::ChainClient& client,
                                                       chain::SignedTransaction transaction,
                                                       std::chrono::milliseconds lookupLimit) {
    std::exception_ptr failure;
    try {
        co_await sendPastRateLimits(client, transaction, lookupLimit);
        co_return std::nullopt;
    } catch (const chain::ChainError& e) {
        diagnostic(QStringLiteral("Envío fallido: ") + e.text());
        // A closed client can't be asked about the hash, so the outcome counts as open.
        if (e.kind() == chain::ChainError::Kind::Closed || saysAlreadyTaken(e)) {
            co_return std::nullopt;
        }
        // Kept for later because co_await is not allowed inside a catch handler; the lookup has to
        // wait until the block is left.
        failure = std::current_exception();
    }
    std::optional<bool> known;
    try {
        known = co_await client.knowsTransaction(transaction.hash, lookupLimit);
    } catch (const chain::ChainError&) {
        // The node cannot tell: the transaction may be on its way.
    }
    // An empty optional is not equal to false, so a failed lookup is no refusal. Writing `!known`
    // would turn it into one.
    if (known == false) {
        co_return SendRefusal{failure};
    }
    co_return std::nullopt;
}

} // namespace cascalux::game
