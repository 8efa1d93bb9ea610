#pragma once

#include "app/game/game_contract.h"
#include "platform/chain/chain_client.h"
#include "platform/chain/sleep.h"

#include <QCoro/QCoroTask>
#include <QString>
#include <chrono>
#include <memory>
#include <optional>

namespace cascalux::nido {

// Finds the payment hash that the contract emitted for one payment: the HashGenerado event of
// the payer and nest whose log belongs to the payment's own transaction and to our contract.
// Events of earlier payments that arrive late, or that a node makes up, are never taken.
//
// Listens to the contract's events from before the send (the transaction's hash is learnt once
// it is signed) and asks for the transaction's receipt now and then, since public endpoints
// often never deliver a filter's changes: the same log is in the receipt.
class PaymentHashWait {
public:
    struct Timings {
        // How long the payment hash may take to show up, measured by the clock.
        std::chrono::milliseconds bound{30000};
        // How often the slot is looked at.
        std::chrono::milliseconds check{250};
        // How often the receipt is asked for.
        std::chrono::milliseconds receiptEvery{4000};
        std::chrono::milliseconds filterPoll{2000};
    };

    enum class Outcome { Found, Reverted, NotYet };

    PaymentHashWait(game::GameContract contract, QString payer, int nido, Timings timings,
                    chain::Sleep sleep);
    ~PaymentHashWait();
    PaymentHashWait(const PaymentHashWait&) = delete;
    PaymentHashWait& operator=(const PaymentHashWait&) = delete;

    // Starts listening on the client. Throws ChainError when the subscription cannot start.
    void listen(chain::ChainClient& client);
    // The transaction the payment hash must come from.
    void expect(const QString& transactionHash);
    // Waits until the hash is known, the receipt reports a revert, or the bound passes.
    QCoro::Task<Outcome> wait(chain::ChainClient& client);
    // Stops listening.
    void stop();

    // Set once the outcome is Found.
    const std::optional<QString>& paymentHash() const;
    // The receipt reported success (the hash came with it, or later by event).
    bool receiptSeen() const;

private:
    struct Shared;
    QCoro::Task<std::optional<bool>> askReceipt(chain::ChainClient& client);

    std::shared_ptr<Shared> shared_;
    Timings timings_;
    chain::Sleep sleep_;
};

} // namespace cascalux::nido
