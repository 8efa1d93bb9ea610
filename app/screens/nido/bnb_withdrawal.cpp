/*
 * Prices, checks and sends a BNB withdrawal. quote() reads balance and fees, order() fixes the
 * exact amount and gas for one destination, and send() signs it, records its hash in the journal,
 * submits it and waits for the receipt. The record is written before submission and dropped once
 * the node refuses the transaction or a receipt arrives, so a withdrawal with an unknown outcome
 * stays on record. Failures while signing, journalling or sending reach the caller as
 * WithdrawalFailure with a text for the player.
 */
#include "app/screens/nido/bnb_withdrawal.h"

#include "app/game/diagnostic.h"
#include "app/game/failure_table.h"
#include "app/game/game_constants.h"
#include "app/game/journalled_send.h"
#include "app/game/untrusted_endpoint.h"
#include "platform/chain/chain_error.h"
#include "platform/chain/transaction_signer.h"
#include "platform/chain/wait_for_receipt.h"
#include "platform/crypto/private_key.h"

namespace cascalux::nido {

namespace {

const QString kRetiroEnCurso = QStringLiteral("⏳ Ya hay un retiro en curso. Espera a que termine.");
const QString kSaldoInsuficiente =
    QStringLiteral("❌ Tu balance no alcanza para el monto y la comisión de red.");
const QString kSinSaldoParaComision =
    QStringLiteral("❌ Tu balance no alcanza para pagar la comisión de red.");
const QString kJournalFailed = QStringLiteral(
    "⚠️ No pudimos anotar el retiro en el almacén seguro, así que no lo enviamos. Intenta "
    "nuevamente.");

// Shared by the whole process, whichever screen starts the withdrawal. It is a plain bool, so
// send() and isRunning() belong on one thread.
bool withdrawalRunning = false;

// Ties the flag to a scope, so a return and an exception both clear it. Copying is deleted because
// a copy's destructor would clear the flag while the withdrawal still runs.
class RunningWithdrawal {
public:
    RunningWithdrawal() { withdrawalRunning = true; }
    ~RunningWithdrawal() { withdrawalRunning = false; }
    RunningWithdrawal(const RunningWithdrawal&) = delete;
    RunningWithdrawal& operator=(const RunningWithdrawal&) = delete;
};

// Built on first use and kept. Rows pair fragments of an error's text with the message to show;
// the last argument is the text for failures that no row matches.
const game::FailureTable& failureTable() {
    static const game::FailureTable table(
        {
            game::untrustedEndpointRow(),
            {{QStringLiteral("insufficient funds"), QStringLiteral("insufficient balance")},
             kSaldoInsuficiente},
            {{QStringLiteral("-32005"), QStringLiteral("limit exceeded"),
              QStringLiteral("Too many requests"), QStringLiteral("rate limit")},
             QStringLiteral(
                 "⚠️ El RPC rechazó la consulta por exceder su límite. Cambia de RPC "
                 "e inténtalo nuevamente.")},
            {{QStringLiteral("SocketException"), QStringLiteral("Connection"),
              QStringLiteral("TimeoutException")},
             QStringLiteral("⚠️ No pudimos hablar con el RPC. Revisa tu conexión o cambia de "
                            "RPC.")},
        },
        QStringLiteral(
            "⚠️ No se pudo completar el retiro. Intenta nuevamente o cambia de RPC."));
    return table;
}

// A plain transfer uses exactly its gas: its limit is the estimate, so that the maximum leaves
// nothing. A destination that runs code gets a tenth more, as its use may vary.
BigInt gasLimitFor(const BigInt& estimate) {
    // Integer arithmetic rounds down: an estimate of 30000 becomes 33000, and 30001 also becomes
    // 33001 with the remainder dropped.
    return estimate == BnbWithdrawal::kTransferGas ? estimate : estimate * 11 / 10;
}

// Takes references across a wait: send() holds the order and the context by value in its frame
// until withdraw() ends, which keeps them valid. The same holds for the helpers below.
QCoro::Task<chain::SignedTransaction> sign(const WithdrawalOrder& order,
                                           const BnbWithdrawal::Context& context) {
    // Always the build's chain: a stored endpoint entry never chooses what is signed for.
    const chain::TransactionSigner signer(crypto::PrivateKey::fromHex(context.privateKey),
                                          static_cast<quint64>(game::kChainId),
                                          context.signingGuard);
    chain::LegacyTransaction transaction;
    // Price and limit come from the order, so the fee signed for is the one the amount was checked
    // against.
    transaction.gasPrice = order.gasPrice;
    transaction.gasLimit = order.gasLimit;
    transaction.to = order.to.toLower();
    transaction.value = order.amount;
    co_return co_await signer.prepare(*context.client, transaction, context.timings.requestLimit);
}

// Writes the journal record; nothing is sent without it.
QCoro::Task<> journal(const WithdrawalOrder& order, const BnbWithdrawal::Context& context,
                      const QString& transactionHash) {
    const game::PendingWithdrawal record{order.to, QString::fromStdString(order.amount.str()),
                                         transactionHash, context.book->now()};
    try {
        co_await context.book->recordWithdrawal(record);
    } catch (const std::exception& e) {
        game::diagnostic(QStringLiteral("No se pudo anotar el retiro: ") +
                         QString::fromUtf8(e.what()));
        // Replaces the store's error with the player's text. Thrown before the send, it ends
        // withdraw() with the transaction signed but not submitted.
        throw WithdrawalFailure(kJournalFailed);
    }
}

// Drops the journal record; a record that stays is settled from the chain later.
QCoro::Task<> forget(const BnbWithdrawal::Context& context, const QString& transactionHash) {
    // The exception stops here: by now the withdrawal's outcome is known, and a failed clean-up
    // must not change it.
    try {
        co_await context.book->dropWithdrawal(transactionHash);
    } catch (const std::exception& e) {
        game::diagnostic(QStringLiteral("No se pudo cerrar el registro del retiro: ") +
                         QString::fromUtf8(e.what()));
    }
}

// The receipt within its bound; Pending when the node has none by then.
QCoro::Task<WithdrawalResult::Outcome> follow(const BnbWithdrawal::Context& context,
                                              const QString& transactionHash) {
    using Outcome = WithdrawalResult::Outcome;
    const WithdrawalTimings& timings = context.timings;
    try {
        const chain::Receipt receipt = co_await chain::waitForReceipt(
            *context.client, transactionHash, timings.receiptInterval, timings.receiptBound,
            context.sleep, chain::FailedPoll::IsRetried);
        // A receipt settles the matter whether the transfer succeeded or reverted, so the record
        // goes in both cases.
        co_await forget(context, transactionHash);
        // Any status other than true counts as Reverted.
        co_return receipt.status == true ? Outcome::Confirmed : Outcome::Reverted;
    } catch (const std::exception& e) {
        game::diagnostic(QStringLiteral("Retiro enviado sin recibo todavía: ") +
                         QString::fromUtf8(e.what()));
    }
    // The record is kept here, as the transaction may still be mined. Throwing instead would tell
    // the player that a sent withdrawal had failed.
    co_return Outcome::Pending;
}

// The order of steps matters: signing gives the hash, the journal stores it, and only then is the
// transaction submitted. If the app closes in between, the record still names the transaction to
// look for.
QCoro::Task<WithdrawalResult> withdraw(const WithdrawalOrder& order,
                                       const BnbWithdrawal::Context& context) {
    chain::SignedTransaction signed_;
    std::exception_ptr failure;
    try {
        signed_ = co_await sign(order, context);
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure) {
        throw WithdrawalFailure(BnbWithdrawal::failureMessage(failure));
    }
    co_await journal(order, context, signed_.hash);
    const std::optional<game::SendRefusal> refusal =
        co_await game::sendJournalled(*context.client, signed_, context.timings.lookupLimit);
    if (refusal) {
        // A refusal means there is no transaction to follow, so its record is dropped before the
        // failure is reported.
        co_await forget(context, signed_.hash);
        throw WithdrawalFailure(BnbWithdrawal::failureMessage(refusal->failure));
    }
    const WithdrawalResult::Outcome outcome = co_await follow(context, signed_.hash);
    co_return WithdrawalResult{outcome, signed_.hash, order};
}

} // namespace

// With a balance of 1000 and a fee of 300 the maximum is 700; with a balance of 300 or less it is
// 0, not a negative amount.
Wei WithdrawalQuote::maximum() const {
    return balance > fee() ? Wei(balance - fee()) : Wei(0);
}

// The client is taken by value so that it lives through all the waits. The three reads run one
// after another, each with its own request limit.
QCoro::Task<WithdrawalQuote> BnbWithdrawal::quote(std::shared_ptr<chain::ChainClient> client,
                                                  QString from, WithdrawalTimings timings) {
    WithdrawalQuote quote;
    quote.balance = co_await client->getBalance(from, timings.requestLimit);
    quote.gasPrice = co_await client->gasPrice(timings.requestLimit);
    // A transfer to the wallet itself runs no code: the gas of a plain transfer. Named: GCC 12
    // destroys a temporary of a co_await expression twice.
    const Wei nothing = 0;
    const QByteArray noData;
    const BigInt estimate =
        co_await client->estimateGas(from, from, nothing, noData, timings.requestLimit);
    quote.gasLimit = gasLimitFor(estimate);
    co_return quote;
}

QCoro::Task<WithdrawalOrder> BnbWithdrawal::order(std::shared_ptr<chain::ChainClient> client,
                                                  QString from, WithdrawalQuote quote,
                                                  game::WithdrawalDestination destination,
                                                  std::optional<Wei> amount,
                                                  WithdrawalTimings timings) {
    // The gas estimate needs an amount before the real fee is known. For a maximum withdrawal this
    // is the quote's figure, used for the estimate alone and replaced below.
    const Wei estimated = amount.value_or(quote.maximum());
    const QByteArray noData;
    const BigInt estimate = co_await client->estimateGas(from, destination.address, estimated,
                                                         noData, timings.requestLimit);
    // The amount starts at 0 because the maximum depends on the fee, which needs this
    // destination's gas limit first.
    WithdrawalOrder order{destination.address, destination.isGameContract, 0, quote.gasPrice,
                          gasLimitFor(estimate)};
    // An empty amount asks for the maximum. A balance equal to the fee is refused too, since it
    // would send 0.
    if (!amount && quote.balance <= order.fee()) {
        throw WithdrawalFailure(kSinSaldoParaComision);
    }
    // With a balance of 100000 and a fee of 66000, the maximum is 34000 and the total is exactly
    // the balance, which passes the test below. A typed amount of 40000 would need 106000 and is
    // refused.
    order.amount = amount ? *amount : Wei(quote.balance - order.fee());
    if (order.total() > quote.balance) {
        throw WithdrawalFailure(kSaldoInsuficiente);
    }
    co_return order;
}

QCoro::Task<WithdrawalResult> BnbWithdrawal::send(WithdrawalOrder order, Context context) {
    // No wait separates this test from setting the flag, so two calls on one thread can't both
    // pass. A refused call throws before it creates the guard and leaves the running withdrawal's
    // flag alone.
    if (withdrawalRunning) {
        throw WithdrawalFailure(kRetiroEnCurso);
    }
    // Lives until withdraw() ends, receipt wait included, so the next withdrawal has to wait for
    // that as well.
    const RunningWithdrawal running;
    co_return co_await withdraw(order, context);
}

bool BnbWithdrawal::isRunning() {
    return withdrawalRunning;
}

// Needs a non-null exception, as rethrowing a null one is undefined. A WithdrawalFailure already
// carries the player's text and passes unchanged, which lets callers hand over any failure from
// this class.
QString BnbWithdrawal::failureMessage(const std::exception_ptr& failure) {
    try {
        std::rethrow_exception(failure);
    } catch (const WithdrawalFailure& e) {
        return QString::fromUtf8(e.what());
    } catch (const chain::ChainError& e) {
        // Refusals to sign say in Spanish what was refused and why.
        if (e.kind() == chain::ChainError::Kind::Refused) {
            return e.message();
        }
    } catch (...) {
    }
    // Other chain errors and everything else fall through to here: the raw text goes to the
    // diagnostics and the player gets the table's message.
    const QString text = game::failureText(failure);
    game::diagnostic(QStringLiteral("Retiro fallido: ") + text);
    return *failureTable().classify(text);
}

} // namespace cascalux::nido
