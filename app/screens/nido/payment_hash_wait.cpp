/*
 * Matches contract events to one payment, using two sources that feed the same slot: a log
 * subscription and the transaction's receipt. The order of calls is listen, then expect once the
 * transaction's hash is known, then wait. Both sources go through Shared::take, which fills the
 * slot at most once, and wait polls that slot until it is full, the receipt shows a revert or time
 * runs out.
 */
#include "app/screens/nido/payment_hash_wait.h"

#include "platform/chain/chain_error.h"
#include "platform/chain/log_subscription_handle.h"

#include <QDeadlineTimer>
#include <QList>

namespace cascalux::nido {

// What the subscription's callback and the wait share: the callback may run while the wait
// sleeps, and the subscription ends only when the client says so.
struct PaymentHashWait::Shared {
    Shared(game::GameContract contract_, QString payer_, int nido_)
        : contract(std::move(contract_))
        , payer(std::move(payer_))
        , nido(nido_) {}

    game::GameContract contract;
    QString payer;
    int nido = 0;
    std::optional<QString> transactionHash;
    // Logs delivered before the transaction's hash was known.
    QList<chain::Log> early;
    std::optional<QString> paymentHash;
    bool receiptSeen = false;
    chain::LogSubscriptionHandle subscription;

    void take(const QList<chain::Log>& logs) {
        // The first match is final, so the same log arriving again through the other source
        // changes nothing.
        if (paymentHash) {
            return;
        }
        if (!transactionHash) {
            early.append(logs);
            return;
        }
        paymentHash = contract.paymentHashOf(logs, *transactionHash, payer, nido);
    }
};

// The payer's address is stored in lower case, as expect does with the transaction's hash, so the
// casing a caller uses does not matter.
PaymentHashWait::PaymentHashWait(game::GameContract contract, QString payer, int nido,
                                 Timings timings, chain::Sleep sleep)
    : shared_(std::make_shared<Shared>(std::move(contract), payer.toLower(), nido))
    , timings_(timings)
    , sleep_(std::move(sleep)) {
}

PaymentHashWait::~PaymentHashWait() {
    stop();
}

void PaymentHashWait::listen(chain::ChainClient& client) {
    chain::LogFilter filter;
    filter.address = shared_->contract.address();
    filter.topic0 = shared_->contract.hashGeneradoTopic();
    // Shared owns the subscription, so a callback holding a strong pointer could keep both alive
    // in a circle. With a weak one, a log that comes after the end is dropped.
    const std::weak_ptr<Shared> weak = shared_;
    shared_->subscription = client.subscribeLogs(
        filter,
        [weak](const chain::Log& log) {
            if (const auto shared = weak.lock()) {
                shared->take({log});
            }
        },
        [](const chain::ChainError&) {
            // The receipt is asked for while waiting: an ended filter loses nothing.
        },
        timings_.filterPoll);
}

void PaymentHashWait::expect(const QString& transactionHash) {
    // Must be set before take runs, or the early logs would just be queued again. The exchange
    // empties the queue as it hands the logs over.
    shared_->transactionHash = transactionHash.toLower();
    shared_->take(std::exchange(shared_->early, {}));
}

void PaymentHashWait::stop() {
    shared_->subscription.reset();
}

const std::optional<QString>& PaymentHashWait::paymentHash() const {
    return shared_->paymentHash;
}

bool PaymentHashWait::receiptSeen() const {
    return shared_->receiptSeen;
}

QCoro::Task<PaymentHashWait::Outcome> PaymentHashWait::wait(chain::ChainClient& client) {
    // Keeps the state alive across the suspensions. The timings and the sleep function are still
    // read from this object, so it and the client must outlive the wait.
    const std::shared_ptr<Shared> shared = shared_;
    const QDeadlineTimer deadline(timings_.bound);
    QDeadlineTimer nextReceipt(timings_.receiptEvery);
    while (!shared->paymentHash) {
        // Checked after the slot, so a hash that arrives during the last sleep still counts as
        // Found. By default the slot is looked at every 250 ms and the first receipt is requested
        // after about 4 s.
        if (deadline.hasExpired()) {
            co_return Outcome::NotYet;
        }
        co_await sleep_(timings_.check);
        if (shared->paymentHash || !nextReceipt.hasExpired()) {
            continue;
        }
        nextReceipt.setRemainingTime(timings_.receiptEvery);
        const std::optional<bool> status = co_await askReceipt(client);
        // An empty optional does not equal false, so an unknown status keeps the loop going, and
        // only a reported failure ends it.
        if (status == false) {
            co_return Outcome::Reverted;
        }
    }
    co_return Outcome::Found;
}

// The receipt's status, or nothing while the node has none (or fails to say).
QCoro::Task<std::optional<bool>> PaymentHashWait::askReceipt(chain::ChainClient& client) {
    const std::shared_ptr<Shared> shared = shared_;
    std::optional<chain::Receipt> receipt;
    try {
        // Dereferences the transaction's hash, hence expect has to come before wait.
        receipt =
            co_await client.getTransactionReceipt(*shared->transactionHash, timings_.receiptEvery);
    } catch (const chain::ChainError& e) {
        if (e.kind() == chain::ChainError::Kind::Closed) {
            throw;
        }
        // The subscription may still deliver; the next request may work.
        co_return std::nullopt;
    }
    if (!receipt || !receipt->status) {
        co_return std::nullopt;
    }
    if (*receipt->status) {
        shared->receiptSeen = true;
        shared->take(receipt->logs);
    }
    co_return *receipt->status;
}

} // namespace cascalux::nido
