/*
 * Goes through the journal's pending withdrawals one at a time, asks the chain about each, and
 * reports those that have come to an end. settle reads the list and hands each record to
 * settleOne, which drops the record before returning its outcome, or returns nothing and leaves it
 * pending. Each outcome is paired with its record, and notice turns such a pair into text for the
 * player.
 */
#include "app/game/withdrawal_settlement.h"

#include "app/game/bnb_amount.h"
#include "app/game/diagnostic.h"

#include <optional>

namespace cascalux::game {

namespace {

using Result = WithdrawalSettlement::Result;

QCoro::Task<std::optional<Result>> settleOne(PaymentBook& book, chain::ChainClient& client,
                                             const PendingWithdrawal& withdrawal,
                                             const PaymentSettlement::Limits& limits) {
    const std::optional<chain::Receipt> receipt =
        co_await client.getTransactionReceipt(withdrawal.transactionHash, limits.request);
    // A receipt settles the matter at once, whatever the age; a status other than true counts as
    // reverted.
    if (receipt) {
        co_await book.dropWithdrawal(withdrawal.transactionHash);
        co_return receipt->status == true ? Result::Confirmed : Result::Reverted;
    }
    const qint64 age = book.now() - withdrawal.timeMs;
    // Too young to give up on, so the node is not asked a second question. An age equal to
    // abandonAfter already goes on to it.
    if (age < limits.abandonAfter.count()) {
        co_return std::nullopt;
    }
    // Age alone does not abandon a withdrawal: while the node knows the transaction it may still
    // get a receipt.
    if (co_await client.knowsTransaction(withdrawal.transactionHash, limits.request)) {
        co_return std::nullopt;
    }
    co_await book.dropWithdrawal(withdrawal.transactionHash);
    co_return Result::Abandoned;
}

} // namespace

// Both shared pointers are taken by value, so the coroutine keeps the book and the client alive
// while it is suspended. settleOne can take plain references because it is awaited here to its
// end.
QCoro::Task<QList<WithdrawalSettlement::Settled>>
WithdrawalSettlement::settle(std::shared_ptr<PaymentBook> book,
                             std::shared_ptr<chain::ChainClient> client,
                             PaymentSettlement::Limits limits) {
    QList<Settled> settled;
    for (const PendingWithdrawal& withdrawal : co_await book->pendingWithdrawals()) {
        // The try sits inside the loop so that a failure costs only its own record and the results
        // gathered so far are still returned. A failure to read the list itself goes to the
        // caller.
        try {
            if (auto result = co_await settleOne(*book, *client, withdrawal, limits)) {
                settled.append(Settled{*result, withdrawal});
            }
        } catch (const std::exception& e) {
            diagnostic(QStringLiteral("No se pudo revisar un retiro pendiente: ") +
                       QString::fromUtf8(e.what()));
        }
    }
    co_return settled;
}

QString WithdrawalSettlement::notice(const Settled& settled) {
    const QString amount = bnbAmountText(chain::Wei(settled.withdrawal.amountWei.toStdString()));
    switch (settled.result) {
    case Result::Confirmed:
        return QStringLiteral("✅ Tu retiro de %1 BNB fue confirmado.").arg(amount);
    case Result::Reverted:
        return QStringLiteral("↩️ Tu retiro de %1 BNB fue revertido; el monto sigue en tu "
                              "billetera.")
            .arg(amount);
    case Result::Abandoned:
        return QStringLiteral(
                   "🗑️ Un retiro de %1 BNB nunca llegó a la Blockchain; lo quitamos "
                   "de tus pendientes.")
            .arg(amount);
    }
    // Reached only by a value outside the three results, which gives an empty text.
    return {};
}

} // namespace cascalux::game
