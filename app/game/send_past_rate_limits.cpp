/*
 * Sends a signed transaction up to three times, going round again only when the node answers with
 * a rate limit and then says it does not know the hash. The same signed transaction is sent each
 * time, so its hash stays valid for the lookup.
 */
#include "app/game/send_past_rate_limits.h"

#include "app/game/diagnostic.h"
#include "platform/chain/chain_error.h"

#include <optional>

namespace cascalux::game {

namespace {

constexpr int kSends = 3;
constexpr std::chrono::milliseconds kPause{200};

// Whether the node says it does not know the transaction; nothing when it cannot tell.
QCoro::Task<std::optional<bool>> unknownToTheNode(chain::ChainClient& client, QString hash,
                                                  std::chrono::milliseconds lookupLimit) {
    try {
        const bool known = co_await client.knowsTransaction(hash, lookupLimit);
        co_return !known;
    } catch (const chain::ChainError&) {
        co_return std::nullopt;
    }
}

} // namespace

QCoro::Task<> sendPastRateLimits(chain::ChainClient& client, chain::SignedTransaction transaction,
                                 std::chrono::milliseconds lookupLimit, chain::Sleep sleep) {
    for (int sends = 1;; ++sends) {
        // The error is copied out of the handler because C++ forbids co_await inside a catch
        // block, and the lookup and pause below both need it.
        std::optional<chain::ChainError> failure;
        try {
            co_await chain::TransactionSigner::send(client, transaction);
            co_return;
        } catch (const chain::ChainError& error) {
            failure = error;
        }
        if (failure->kind() != chain::ChainError::Kind::TooManyRequests || sends >= kSends) {
            throw *failure;
        }
        const std::optional<bool> unknown =
            co_await unknownToTheNode(client, transaction.hash, lookupLimit);
        // An unanswered lookup proves nothing, so the send's own failure is thrown.
        if (!unknown) {
            throw *failure;
        }
        if (!*unknown) {
            co_return; // the node took it after all
        }
        diagnostic(QStringLiteral("Envío rechazado por límite de peticiones, se envía de nuevo: ") +
                   transaction.hash);
        // The pause grows with the count: 200 ms, then 400 ms.
        co_await sleep(kPause * sends);
    }
}

} // namespace cascalux::game
