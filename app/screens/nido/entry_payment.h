#pragma once

#include "app/game/failure_table.h"
#include "app/game/game_contract.h"
#include "app/game/lifetime.h"
#include "app/game/payment_book.h"
#include "app/screens/nido/payment_hash_wait.h"
#include "platform/chain/signing_guard.h"
#include "platform/chain/sleep.h"

#include <QString>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>

namespace cascalux::nido {

using chain::BigInt;
using chain::Wei;

// A failure whose text is meant for the player as it is.
class PaymentFailure : public std::runtime_error {
public:
    explicit PaymentFailure(const QString& text)
        : std::runtime_error(text.toStdString()) {}
};

// The contract asks more than the player confirmed: nothing was sent.
class PriceChanged : public PaymentFailure {
public:
    PriceChanged();
};

// The payment was sent, or may have been, and its payment hash has not shown up yet: the
// journal keeps it, and the nest screen settles it from the chain later.
class PaymentPending : public PaymentFailure {
public:
    explicit PaymentPending(QString transactionHash);
    const QString& transactionHash() const { return transactionHash_; }

private:
    QString transactionHash_;
};

// The waits of a payment; tests shorten them.
struct EntryPaymentTimings {
    // After subscribing to the contract's events, before sending: the filter is in place.
    std::chrono::milliseconds filterSettle{3000};
    // Finding the payment hash, by event or by receipt.
    PaymentHashWait::Timings hashWait;
    // After the payment hash came by event, before the receipt wait.
    std::chrono::milliseconds afterEvent{1000};
    std::chrono::milliseconds receiptInterval{5000};
    std::chrono::milliseconds receiptBound{std::chrono::minutes(2)};
    // Asking the node whether it knows a transaction whose send failed.
    std::chrono::milliseconds lookupLimit{5000};
};

// A payment hash in hand; saved is false when the secure store refused it (the player is asked
// to copy it, and the book writes it again later).
struct PaymentResult {
    QString hash;
    bool saved = true;
    QString transactionHash; // the pagarEntrada transaction that made it
};

// Pays a nest's entry: price, balance and contract nonce, a secure payment hash, the
// pagarEntrada transaction signed for the build's chain, the contract's HashGenerado event of
// that very transaction (or the same log in its receipt), then the receipt. A journal record is
// written before the send and dropped once the payment hash is stored; the hash is kept the
// moment it is known. Nothing is sent once the screen has gone; once sent, the payment runs to
// its end on the client it was sent with.
class EntryPayment {
public:
    struct Request {
        int nido = 0;
        std::optional<QString> publicAddress;
        std::optional<QString> privateKey;
        // The price the player confirmed: a higher one on the contract stops the payment.
        Wei confirmedPrice = 0;
    };

    struct Context {
        game::GameContract contract;
        // Where the hash and the payment's journal record go; shared with the screen.
        std::shared_ptr<game::PaymentBook> book;
        // The screen's chain client at the moment of asking; called only while it is shown.
        std::function<std::shared_ptr<chain::ChainClient>()> currentClient;
        game::Lifetime::Guard screenShown;
        chain::SigningGuard signingGuard;
        chain::Sleep sleep = chain::realSleep;
        EntryPaymentTimings timings;
    };

    // The payment hash, or a PaymentFailure with the text for the player (PaymentPending once
    // the transaction may have left). One payment runs at a time in the process: a second one
    // asked for meanwhile fails at once without a request.
    static QCoro::Task<PaymentResult> pagarEntrada(Request request, Context context);
    static bool isRunning();

    // Keccak-256 of the address text as given, the nest, price and nonce in decimal, and 32
    // random bytes from the operating system.
    static QString generarHashPagoSeguro(const QString& address, int nido, const Wei& price,
                                         const BigInt& nonce);
    // The estimate with a tenth more, the fraction dropped.
    static BigInt gasLimitFor(const BigInt& estimate);

    // What the player is told: the sending step's own table first, then the general one.
    static const game::FailureTable& sendingTable();
    static const game::FailureTable& classificationTable();
};

} // namespace cascalux::nido
