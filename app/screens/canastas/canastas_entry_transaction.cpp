#include "app/screens/canastas/canastas_entry_transaction.h"

#include "app/game/diagnostic.h"
#include "app/game/game_constants.h"
#include "app/game/send_past_rate_limits.h"
#include "platform/chain/chain_error.h"
#include "platform/chain/wait_for_receipt.h"

#include <QDeadlineTimer>
#include <algorithm>
#include <stdexcept>
#include <utility>

namespace cascalux::canastas {

using game::diagnostic;

namespace {

const QString kRevertida = QStringLiteral("La transacción fue revertida en el contrato. Se cobró "
                                          "el gas, pero la entrada no fue registrada.");
// A request still gets a moment when its wait is about to end.
constexpr std::chrono::milliseconds kShortestRequest{1};
// How long the node may take to say whether it knows a send it turned away.
constexpr std::chrono::milliseconds kLookupLimit{5000};

// Only a JSON-RPC error reply says that the node refused the transaction; after any other
// failure of the send (a lost reply, a time-out) it may be on its way all the same.
bool refusedByTheNode(const chain::ChainError& error) {
    return error.kind() == chain::ChainError::Kind::Rpc ||
           error.kind() == chain::ChainError::Kind::Revert;
}

} // namespace

CanastasEntryTransaction::CanastasEntryTransaction(Inputs inputs)
    : in_(std::move(inputs)) {
}

QCoro::Task<CanastasEntryTransaction::Result>
CanastasEntryTransaction::run(Inputs inputs, chain::LegacyTransaction transaction) {
    CanastasEntryTransaction entry(std::move(inputs));
    co_return co_await entry.signRecordAndSend(std::move(transaction));
}

QCoro::Task<CanastasEntryTransaction::Result>
CanastasEntryTransaction::signRecordAndSend(chain::LegacyTransaction transaction) {
    co_await in_.sleep(in_.timings.antesDeEnviar);
    const chain::TransactionSigner signer(in_.key, static_cast<quint64>(game::kChainId),
                                          in_.signingGuard);
    const chain::SignedTransaction signedTransaction =
        co_await signer.prepare(*in_.client, std::move(transaction));
    if (!co_await record(signedTransaction.hash)) {
        co_return Result{Outcome::NotRecorded, signedTransaction.hash};
    }
    co_await send(signedTransaction);
    co_return co_await follow(signedTransaction.hash);
}

QCoro::Task<bool> CanastasEntryTransaction::record(const QString& transactionHash) {
    // Named: GCC 12 destroys a temporary of a co_await expression twice.
    const game::PendingEntry entry{in_.nido,
                                   in_.canasta,
                                   in_.paymentHash.trimmed().toLower(),
                                   transactionHash,
                                   in_.contract.address(),
                                   in_.book->now()};
    try {
        co_await in_.book->recordEntry(entry);
        co_return true;
    } catch (...) {
        diagnostic(QStringLiteral("No se pudo anotar la entrada; no se envía: ") +
                   game::failureText(std::current_exception()));
    }
    co_return false;
}

QCoro::Task<> CanastasEntryTransaction::send(const chain::SignedTransaction& transaction) {
    std::optional<chain::ChainError> failure;
    try {
        co_await game::sendPastRateLimits(*in_.client, transaction, kLookupLimit, in_.sleep);
    } catch (const chain::ChainError& error) {
        failure = error;
    }
    if (!failure) {
        co_return;
    }
    if (refusedByTheNode(*failure)) {
        co_await dropRecord(in_.book, transaction.hash);
        throw *failure;
    }
    diagnostic(QStringLiteral("Envío sin respuesta clara, se busca su recibo: ") + failure->text());
}

QCoro::Task<CanastasEntryTransaction::Result>
CanastasEntryTransaction::follow(QString transactionHash) {
    const std::optional<chain::Receipt> receipt = co_await waitForReceipt(transactionHash);
    if (!receipt) {
        co_return Result{Outcome::Unconfirmed, transactionHash};
    }
    if (receipt->status != true) {
        co_await dropRecord(in_.book, transactionHash);
        throw std::runtime_error(kRevertida.toStdString());
    }
    if (!receipt->blockNumber) {
        // Not a receipt to go by; the chain will tell later.
        diagnostic(QStringLiteral("Recibo sin número de bloque: ") + transactionHash);
        co_return Result{Outcome::Unconfirmed, transactionHash};
    }
    const std::optional<qint64> numero = co_await waitForNumero();
    if (!numero) {
        co_return Result{Outcome::Unconfirmed, transactionHash};
    }
    co_return Result{Outcome::Entered, transactionHash, *receipt->blockNumber, *numero};
}

// The receipt, asked for again after a failed request too, until the bound.
QCoro::Task<std::optional<chain::Receipt>>
CanastasEntryTransaction::waitForReceipt(const QString& transactionHash) {
    try {
        co_return co_await chain::waitForReceipt(
            *in_.client, transactionHash, in_.timings.receiptInterval, in_.timings.receiptBound,
            in_.sleep, chain::FailedPoll::IsRetried);
    } catch (const chain::ChainError& error) {
        diagnostic(QStringLiteral("Sin recibo de la entrada: ") + error.text());
    }
    co_return std::nullopt;
}

// The player number, read until it comes or the bound has passed.
QCoro::Task<std::optional<qint64>> CanastasEntryTransaction::waitForNumero() {
    const QDeadlineTimer deadline(in_.timings.numeroBound);
    const QString address = in_.key.address();
    while (!deadline.hasExpired()) {
        const auto left =
            std::max(kShortestRequest, std::chrono::duration_cast<std::chrono::milliseconds>(
                                           deadline.remainingTimeAsDuration()));
        try {
            const chain::BigInt numero = co_await in_.contract.numeroDeJugador(
                *in_.client, address, in_.nido, in_.canasta, left);
            co_return game::toInt64(numero, QStringLiteral("numeroDeJugador"));
        } catch (const std::exception& e) {
            // The node may have the number at the next read; the bound ends the wait.
            diagnostic(QStringLiteral("Lectura del número fallida: ") +
                       QString::fromUtf8(e.what()));
        }
        co_await in_.sleep(in_.timings.numeroInterval);
    }
    co_return std::nullopt;
}

QCoro::Task<> CanastasEntryTransaction::dropRecord(std::shared_ptr<game::PaymentBook> book,
                                                   QString transactionHash) {
    try {
        co_await book->dropEntry(transactionHash);
    } catch (...) {
        // The record stays; the next settlement finds the chain's answer and drops it.
        diagnostic(QStringLiteral("No se pudo descartar el registro de la entrada: ") +
                   game::failureText(std::current_exception()));
    }
}

QCoro::Task<> CanastasEntryTransaction::keepRecord(std::shared_ptr<game::PaymentBook> book,
                                                   game::EnteredBasket entry) {
    try {
        co_await book->keepEntry(std::move(entry));
    } catch (...) {
        diagnostic(QStringLiteral("No se pudo guardar la entrada confirmada: ") +
                   game::failureText(std::current_exception()));
    }
}

} // namespace cascalux::canastas
