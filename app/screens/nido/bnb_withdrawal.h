#pragma once

#include "app/game/payment_book.h"
#include "app/game/withdrawal_destination.h"
#include "platform/chain/chain_client.h"
#include "platform/chain/signing_guard.h"
#include "platform/chain/sleep.h"

#include <QCoro/QCoroTask>
#include <QString>
#include <chrono>
#include <memory>
#include <optional>
#include <stdexcept>

namespace cascalux::nido {

using chain::BigInt;
using chain::Wei;

// A failure of a withdrawal whose text is meant for the player as it is.
class WithdrawalFailure : public std::runtime_error {
public:
    explicit WithdrawalFailure(const QString& text)
        : std::runtime_error(text.toStdString()) {}
};

// The waits of a withdrawal; tests shorten them.
struct WithdrawalTimings {
    // Each request before the send.
    std::chrono::milliseconds requestLimit{10000};
    std::chrono::milliseconds receiptInterval{3000};
    // After this long without a receipt the withdrawal is left to the journal's settlement.
    std::chrono::milliseconds receiptBound{std::chrono::minutes(2)};
    // Asking the node whether it knows a transaction whose send failed.
    std::chrono::milliseconds lookupLimit{5000};
};

// What a plain transfer from the wallet costs now: the node's gas price and the gas of a
// transfer. The gas price stays the same up to the send, so the fee shown is the fee paid.
struct WithdrawalQuote {
    Wei balance = 0;
    Wei gasPrice = 0;
    BigInt gasLimit = 0;

    Wei fee() const { return gasLimit * gasPrice; }
    // Everything but the fee; 0 when the fee takes it all.
    Wei maximum() const;
};

// A withdrawal as the player confirms it.
struct WithdrawalOrder {
    QString to; // checksum case
    bool toGameContract = false;
    Wei amount = 0;
    Wei gasPrice = 0;
    BigInt gasLimit = 0;

    Wei fee() const { return gasLimit * gasPrice; }
    Wei total() const { return amount + fee(); }
};

struct WithdrawalResult {
    enum class Outcome {
        Confirmed,
        Reverted, // the fee was spent, the amount stayed
        Pending,  // sent, or maybe sent, without a receipt yet: the journal settles it later
    };
    Outcome outcome = Outcome::Pending;
    QString transactionHash;
    WithdrawalOrder order;
};

// Withdraws BNB from the wallet to another address: a plain transfer signed for the build's
// chain through the signing guard, its journal record written before the send, sent once, then
// its receipt waited for within a bound. Once sent it runs to its end on the client it was sent
// with, even when the screen has gone. One withdrawal runs at a time in the process.
class BnbWithdrawal {
public:
    struct Context {
        std::shared_ptr<chain::ChainClient> client;
        std::shared_ptr<game::PaymentBook> book;
        QString privateKey;
        chain::SigningGuard signingGuard;
        chain::Sleep sleep = chain::realSleep;
        WithdrawalTimings timings;
    };

    // The gas of a transfer that runs no code.
    static inline const BigInt kTransferGas = 21000;

    // The balance and the cost of a transfer from the wallet.
    static QCoro::Task<WithdrawalQuote> quote(std::shared_ptr<chain::ChainClient> client,
                                              QString from, WithdrawalTimings timings);
    // The order for an accepted destination at the quote's gas price, with the gas of this very
    // transfer; without an amount it sends the maximum (everything but the fee). Throws
    // WithdrawalFailure when the balance does not cover amount and fee.
    static QCoro::Task<WithdrawalOrder> order(std::shared_ptr<chain::ChainClient> client,
                                              QString from, WithdrawalQuote quote,
                                              game::WithdrawalDestination destination,
                                              std::optional<Wei> amount, WithdrawalTimings timings);
    // Signs, journals, sends and follows the order. Throws WithdrawalFailure (nothing left, or
    // a second withdrawal asked for while one runs).
    static QCoro::Task<WithdrawalResult> send(WithdrawalOrder order, Context context);
    static bool isRunning();

    // What the player is told of a failure before the send.
    static QString failureMessage(const std::exception_ptr& failure);
};

} // namespace cascalux::nido
