/*
 * Finds out what became of journaled payments by asking the chain, and clears their records once
 * the outcome is known. settle() walks the journal and settleOne() decides each case: a successful
 * receipt leads to recover(), a failed one drops the record, and a missing one drops it only when
 * the payment is old and the node does not know it. Undecided payments stay in the journal for a
 * later call. notice() words an outcome for the player.
 */
#include "app/game/payment_settlement.h"

#include "app/game/diagnostic.h"

#include <optional>

namespace cascalux::game {

namespace {

using Settled = PaymentSettlement::Settled;
using Result = PaymentSettlement::Result;

// Stores the hash, then drops the record; nothing when the store refused it (it stays in the
// book's memory and the record stays in the journal).
QCoro::Task<std::optional<Settled>> recover(PaymentBook& book, const PendingPayment& payment,
                                            const QString& hash) {
    // Must be worked out before addHash, which lists the hash in any case. A hash that is listed
    // but unsaved does not count, since it is only in memory.
    const bool listed = book.hashesOf(payment.nido).contains(hash) && !book.isUnsaved(hash);
    if (!co_await book.addHash(payment.nido, hash)) {
        co_return std::nullopt;
    }
    // The record goes only after the hash is stored. If this step fails, the next call finds the
    // hash listed, drops the record and reports nothing.
    co_await book.dropPayment(payment.transactionHash);
    if (listed) {
        // The payment itself stored it; only its record was left.
        co_return std::nullopt;
    }
    co_return Settled{Result::Recovered, payment.nido, payment.transactionHash, hash};
}

QCoro::Task<std::optional<Settled>> settleOne(PaymentBook& book, chain::ChainClient& client,
                                              const GameContract& contract, const QString& payer,
                                              const PendingPayment& payment,
                                              const PaymentSettlement::Limits& limits) {
    const std::optional<chain::Receipt> receipt =
        co_await client.getTransactionReceipt(payment.transactionHash, limits.request);
    if (receipt && receipt->status == true) {
        // The hash is taken from the receipt's own logs, matched by transaction, payer and nest.
        if (const auto hash = contract.paymentHashOf(receipt->logs, payment.transactionHash, payer,
                                                     payment.nido)) {
            co_return co_await recover(book, payment, *hash);
        }
        diagnostic(QStringLiteral("Un pago confirmado sin su HashGenerado: ") +
                   payment.transactionHash);
        // The record is kept, so the payment is looked at again on the next call.
        co_return std::nullopt;
    }
    if (receipt && receipt->status == false) {
        co_await book.dropPayment(payment.transactionHash);
        co_return Settled{Result::Reverted, payment.nido, payment.transactionHash, {}};
    }
    // Reached when no receipt tells success or failure. With a limit of 5000, a payment recorded
    // at 1000 and checked at 4000 has age 3000 and stays pending. A clock set back gives a
    // negative age, which also waits.
    const qint64 age = book.now() - payment.timeMs;
    if (age < limits.abandonAfter.count()) {
        co_return std::nullopt;
    }
    // Age alone is not enough: a transaction the node still knows may yet be mined, and dropping
    // its record would lose track of its hash.
    if (co_await client.knowsTransaction(payment.transactionHash, limits.request)) {
        co_return std::nullopt;
    }
    co_await book.dropPayment(payment.transactionHash);
    co_return Settled{Result::Abandoned, payment.nido, payment.transactionHash, {}};
}

} // namespace

// The shared pointers are taken by value so that the book and the client live until the last
// suspended request ends.
QCoro::Task<QList<Settled>> PaymentSettlement::settle(std::shared_ptr<PaymentBook> book,
                                                      std::shared_ptr<chain::ChainClient> client,
                                                      GameContract contract, QString payer,
                                                      Limits limits) {
    QList<Settled> settled;
    // Journaled contracts are read back only in lower case, so the address must be lowered for the
    // comparison to match.
    const QString ours = contract.address().toLower();
    const QString payerLower = payer.toLower();
    // The list is a snapshot, so records dropped inside the loop do not disturb it. A failure to
    // read it reaches the caller, as it lies outside the try.
    for (const PendingPayment& payment : co_await book->pendingPayments()) {
        if (payment.contract != ours) {
            continue;
        }
        // Caught per payment, so one failed request leaves that payment pending and the others are
        // still checked.
        try {
            if (auto done =
                    co_await settleOne(*book, *client, contract, payerLower, payment, limits)) {
                settled.append(*done);
            }
        } catch (const std::exception& e) {
            diagnostic(QStringLiteral("No se pudo revisar un pago pendiente: ") +
                       QString::fromUtf8(e.what()));
        }
    }
    co_return settled;
}

QString PaymentSettlement::notice(const Settled& settled) {
    const QString nido = QString::number(settled.nido);
    switch (settled.result) {
    case Result::Recovered:
        return QStringLiteral("✅ Recuperamos el Hash de un pago anterior del Nido %1.").arg(nido);
    case Result::Reverted:
        return QStringLiteral(
                   "↩️ Un pago anterior del Nido %1 fue revertido por el contrato; no "
                   "generó Hash y el monto no salió de tu billetera.")
            .arg(nido);
    case Result::Abandoned:
        return QStringLiteral(
                   "🗑️ Un pago anterior del Nido %1 nunca llegó a la Blockchain; lo "
                   "quitamos de tus pendientes.")
            .arg(nido);
    }
    // Gives an empty text for a result that no case names.
    return {};
}

} // namespace cascalux::game
