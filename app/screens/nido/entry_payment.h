#pragma once

#include "app/game/failure_table.h"
#include "app/game/game_contract.h"
#include "app/game/lifetime.h"
#include "app/game/wallet_record.h"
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

// The waits of a payment; tests shorten them.
struct EntryPaymentTimings {
    // After subscribing to the contract's events, before sending: the filter is in place.
    std::chrono::milliseconds filterSettle{3000};
    // How long the payment hash may take to show up, by event or by receipt.
    std::chrono::milliseconds eventBound{30000};
    // How often the slot for the payment hash is looked at while waiting.
    std::chrono::milliseconds eventCheck{250};
    // How often the receipt is asked for while waiting for the payment hash.
    std::chrono::milliseconds receiptWhileWaiting{4000};
    // After the payment hash is known, before the receipt wait.
    std::chrono::milliseconds afterEvent{1000};
    std::chrono::milliseconds receiptInterval{5000};
    std::chrono::milliseconds receiptBound{std::chrono::minutes(2)};
    std::chrono::milliseconds filterPoll{2000};
};

// Pays a nest's entry: price, balance and contract nonce, a secure payment hash, the
// pagarEntrada transaction, the contract's HashGenerado event (or the same log in the
// transaction's receipt, since public endpoints often never deliver filter changes), then the
// receipt. The payment hash is stored the moment it is known. Nothing is sent once the screen
// has gone; once sent, the payment runs to its end on the client it was sent with.
class EntryPayment {
public:
    struct Request {
        int nido = 0;
        std::optional<QString> publicAddress;
        std::optional<QString> privateKey;
        // The chain the transaction is signed for.
        qint64 chainId = 0;
        // The price the player confirmed: a higher one on the contract stops the payment.
        Wei confirmedPrice = 0;
    };

    struct Context {
        game::GameContract contract;
        game::WalletRecord walletRecord;
        // The screen's chain client at the moment of asking; called only while it is shown.
        std::function<std::shared_ptr<chain::ChainClient>()> currentClient;
        game::Lifetime::Guard screenShown;
        // Told, while the screen is shown, of a payment hash just stored.
        std::function<void(int nido, const QString& hash)> onHashStored;
        chain::SigningGuard signingGuard;
        chain::Sleep sleep = chain::realSleep;
        EntryPaymentTimings timings;
    };

    // The payment hash, or a PaymentFailure with the text for the player.
    static QCoro::Task<QString> pagarEntrada(Request request, Context context);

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
