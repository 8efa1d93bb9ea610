/*
 * Runs one entry payment, from reading the price to storing the payment hash. pagarEntrada admits
 * a single payment at a time and hands it to pay, which checks price and balance, starts listening
 * for the event, signs, journals and sends, in that order. Failures travel as exceptions:
 * PaymentFailure and the types derived from it reach the caller unchanged, while others are turned
 * into player texts through the two failure tables. Once the transaction may have left, an unclear
 * result becomes PaymentPending and the journal record stays.
 */
#include "app/screens/nido/entry_payment.h"

#include "app/game/diagnostic.h"
#include "app/game/game_constants.h"
#include "app/game/journalled_send.h"
#include "app/game/spend_in_flight.h"
#include "app/game/untrusted_endpoint.h"
#include "app/screens/nido/nido_texts.h"
#include "platform/chain/chain_error.h"
#include "platform/chain/transaction_signer.h"
#include "platform/chain/wait_for_receipt.h"
#include "platform/crypto/hex.h"
#include "platform/crypto/keccak.h"
#include "platform/crypto/private_key.h"
#include "platform/crypto/secure_random.h"

namespace cascalux::nido {

using namespace std::chrono_literals;

namespace {

const QString kBilleteraNoInicializada = QStringLiteral("Billetera no inicializada");
const QString kBalanceInsuficiente = QStringLiteral("Balance insuficiente");
const QString kEventoEnProceso =
    QStringLiteral("Evento HashGenerado sigue en proceso, revísalo en un momento.");
const QString kTransaccionRevertida = QStringLiteral("Transacción revertida");
const QString kPrecioCambio = QStringLiteral(
    "⚠️ El precio del Nido cambió. Revisa el nuevo precio y vuelve a intentar.");
const QString kSinCliente = QStringLiteral("No hay un nodo RPC seleccionado.");
const QString kPantallaCerrada = QStringLiteral("La pantalla se cerró antes de enviar el pago.");
const QString kPagoEnCurso = QStringLiteral("⏳ Ya hay un pago en curso. Espera a que termine.");

const QString kJournalFailed = QStringLiteral(
    "⚠️ No pudimos anotar el pago en el almacén seguro, así que no lo enviamos. Intenta "
    "nuevamente.");

// The process's one payment: set while a payment runs.
bool paymentRunning = false;

// Holds the payment flag for the lifetime of one object, so it is cleared on every way out of
// pagarEntrada, exceptions included. Copying is deleted because the destructor of a copy would
// clear the flag while the payment still runs.
class RunningPayment {
public:
    RunningPayment() { paymentRunning = true; }
    ~RunningPayment() { paymentRunning = false; }
    RunningPayment(const RunningPayment&) = delete;
    RunningPayment& operator=(const RunningPayment&) = delete;

private:
    // Keeps the endpoint as it is until the payment ends.
    game::SpendInFlight spending_;
};

// One payment's moving parts, owned by its coroutine.
struct Payment {
    EntryPayment::Request request;
    EntryPayment::Context context;
    QString address;

    // The screen's client now; before anything is sent the payment needs the screen.
    std::shared_ptr<chain::ChainClient> client() const {
        // Tested on each call. pay calls client() again before its steps, so a screen closed
        // during a wait stops the payment at the next step, and a newly chosen client is picked up
        // until the signing begins.
        if (!context.screenShown) {
            throw PaymentFailure(kPantallaCerrada);
        }
        auto client = context.currentClient();
        if (!client) {
            // A plain runtime_error rather than a PaymentFailure, so pagarEntrada logs it and
            // picks the player's text from classificationTable.
            throw std::runtime_error(kSinCliente.toStdString());
        }
        return client;
    }
};

// Tells whether a failure already carries text for the player. The exception is rethrown here just
// to learn its type; PriceChanged and PaymentPending count too, as they derive from
// PaymentFailure.
bool isSelfRaised(const std::exception_ptr& failure) {
    try {
        std::rethrow_exception(failure);
    } catch (const PaymentFailure&) {
        return true;
    } catch (const chain::ChainError& e) {
        // Refusals to sign say in Spanish what was refused and why.
        return e.kind() == chain::ChainError::Kind::Refused;
    } catch (...) {
        return false;
    }
}

// A failure of the sending step, told by the sending step's own table when a row matches.
PaymentFailure sendingFailure(const std::exception_ptr& failure) {
    // The sending table has no fallback text and may give nothing; the general table has one, so
    // its result can be dereferenced. "insufficient funds" stands in both tables and gets the
    // sending wording, while "-32005" is listed just in the general one.
    const QString text = game::failureText(failure);
    if (auto told = EntryPayment::sendingTable().classify(text)) {
        return PaymentFailure(*told);
    }
    return PaymentFailure(*EntryPayment::classificationTable().classify(text));
}

// Steps 9a to 9f: the signed call, not yet sent.
QCoro::Task<chain::SignedTransaction> sign(const Payment& payment, chain::ChainClient& client,
                                           const QByteArray& hashSeguro, const BigInt& nonce,
                                           const Wei& price) {
    const EntryPayment::Context& context = payment.context;
    // Always the build's chain: a stored endpoint entry never chooses what is signed for.
    const chain::TransactionSigner signer(crypto::PrivateKey::fromHex(*payment.request.privateKey),
                                          static_cast<quint64>(game::kChainId),
                                          context.signingGuard);
    const Wei gasPrice = co_await client.gasPrice();
    // This nonce came from the contract's obtenerNonce and becomes part of the call data. It is
    // not the account nonce of the transaction, which is not set in this function.
    const QByteArray data =
        context.contract.encodePagarEntrada(payment.request.nido, hashSeguro, nonce);
    // Estimated with the same sender, value and data that are signed below, so the estimate is for
    // this very call.
    const BigInt estimate =
        co_await client.estimateGas(signer.address(), context.contract.address(), price, data);
    chain::LegacyTransaction transaction;
    transaction.gasPrice = gasPrice;
    transaction.gasLimit = EntryPayment::gasLimitFor(estimate);
    transaction.to = context.contract.address();
    transaction.value = price;
    transaction.data = data;
    co_return co_await signer.prepare(client, transaction);
}

// Drops the payment's journal record; a record that stays is settled from the chain later.
QCoro::Task<> forget(const Payment& payment, const QString& transactionHash) {
    // Callers already have a result or a failure to report when they come here. An exception from
    // the book is therefore logged and swallowed, as it would otherwise replace that outcome.
    try {
        co_await payment.context.book->dropPayment(transactionHash);
    } catch (const std::exception& e) {
        game::diagnostic(QStringLiteral("No se pudo cerrar el registro del pago: ") +
                         QString::fromUtf8(e.what()));
    }
}

// Sends the signed call. Only a refusal of a transaction that the node does not know ends the
// payment; otherwise it goes on as sent.
QCoro::Task<> send(const Payment& payment, chain::ChainClient& client,
                   const chain::SignedTransaction& signed_) {
    const std::optional<game::SendRefusal> refusal =
        co_await game::sendJournalled(client, signed_, payment.context.timings.lookupLimit);
    // The record is dropped before the throw, since a refused payment leaves nothing to settle.
    // The failure thrown is a PaymentFailure, which sendAndFollow lets through instead of
    // reporting the payment as pending.
    if (refusal) {
        co_await forget(payment, signed_.hash);
        throw sendingFailure(refusal->failure);
    }
}

// The receipt wait after the payment hash came by event; the hash is kept whatever it says.
QCoro::Task<> esperarConfirmacionTransaccion(const Payment& payment, chain::ChainClient& client,
                                             const QString& transactionHash) {
    const EntryPaymentTimings& timings = payment.context.timings;
    // The payment hash has been handled by keep before this runs, so a missing receipt, a timeout
    // or a reverted status ends in the diagnostic log and does not change the result.
    try {
        co_await payment.context.sleep(timings.afterEvent);
        const chain::Receipt receipt = co_await chain::waitForReceipt(
            client, transactionHash, timings.receiptInterval, timings.receiptBound,
            payment.context.sleep, chain::FailedPoll::IsRetried);
        if (receipt.status == false) {
            game::diagnostic(QStringLiteral("El recibo del pago dice revertido tras su evento: ") +
                             transactionHash);
        }
    } catch (const std::exception& e) {
        game::diagnostic(QStringLiteral("Recibo del pago no confirmado: ") +
                         QString::fromUtf8(e.what()));
    }
}

// Keeps the hash and settles the journal record once it is stored.
QCoro::Task<PaymentResult> keep(const Payment& payment, const QString& hash,
                                const QString& transactionHash) {
    game::PaymentBook& book = *payment.context.book;
    // When the hash could not be stored, the journal record stays and the result carries saved as
    // false together with the hash, so the caller can still use it.
    const bool saved = co_await book.addHash(payment.request.nido, hash);
    if (saved) {
        co_await forget(payment, transactionHash);
    }
    co_return PaymentResult{hash, saved, transactionHash};
}

// From the send on: the payment hash of our transaction, or the truth about why not yet.
QCoro::Task<PaymentResult> follow(const Payment& payment, PaymentHashWait& hashWait,
                                  chain::ChainClient& client, const QString& transactionHash) {
    const PaymentHashWait::Outcome outcome = co_await hashWait.wait(client);
    // Listening ends here for every outcome, before the branches below throw or go on.
    hashWait.stop();
    // A revert is final, so its record is dropped. NotYet leaves the record in the journal,
    // because the transaction may still be mined.
    if (outcome == PaymentHashWait::Outcome::Reverted) {
        co_await forget(payment, transactionHash);
        throw PaymentFailure(kTransaccionRevertida);
    }
    if (outcome == PaymentHashWait::Outcome::NotYet) {
        throw PaymentPending(transactionHash);
    }
    // The hash is stored before the further wait for a receipt, so that wait cannot delay or lose
    // it. paymentHash() is dereferenced only after Reverted and NotYet have been ruled out.
    const PaymentResult result = co_await keep(payment, *hashWait.paymentHash(), transactionHash);
    // Skipped when the hash wait has already seen the receipt, which would make a second wait
    // pointless.
    if (!hashWait.receiptSeen()) {
        co_await esperarConfirmacionTransaccion(payment, client, transactionHash);
    }
    co_return result;
}

// The signed call, or the failure the player is told.
QCoro::Task<chain::SignedTransaction> signForPayment(const Payment& payment,
                                                     chain::ChainClient& client,
                                                     const QByteArray& hashSeguro,
                                                     const BigInt& nonce, const Wei& price) {
    std::exception_ptr failure;
    try {
        co_return co_await sign(payment, client, hashSeguro, nonce, price);
    } catch (...) {
        failure = std::current_exception();
    }
    // Refusals to sign keep their own wording. Other failures, such as a node rejecting the gas
    // estimate, go through the sending table first, even though nothing has been sent yet.
    if (isSelfRaised(failure)) {
        std::rethrow_exception(failure);
    }
    throw sendingFailure(failure);
}

// Writes the payment's journal record; nothing is sent without it.
QCoro::Task<> journal(const Payment& payment, const QString& transactionHash) {
    // The transaction hash is known from signing, so the record can be written before the send.
    // That hash is also the key forget uses to drop it.
    const game::PendingPayment record{payment.request.nido,
                                      payment.context.contract.address().toLower(), transactionHash,
                                      payment.context.book->now()};
    try {
        co_await payment.context.book->recordPayment(record);
    } catch (const std::exception& e) {
        game::diagnostic(QStringLiteral("No se pudo anotar el pago: ") +
                         QString::fromUtf8(e.what()));
        // Stops the payment while the signed transaction is still unsent, so a payment without a
        // record never reaches the node.
        throw PaymentFailure(kJournalFailed);
    }
}

// The send and what follows it. Once the transaction may have left, the player is told so,
// never that it failed.
QCoro::Task<PaymentResult> sendAndFollow(const Payment& payment, PaymentHashWait& hashWait,
                                         chain::ChainClient& client,
                                         const chain::SignedTransaction& signed_) {
    // PaymentFailure passes through: a refused send, a revert, or a PaymentPending from follow.
    // Any other standard exception leaves it unknown whether the payment went through, so it is
    // logged and becomes PaymentPending below, with the journal record kept.
    try {
        co_await send(payment, client, signed_);
        co_return co_await follow(payment, hashWait, client, signed_.hash);
    } catch (const PaymentFailure&) {
        throw;
    } catch (const std::exception& e) {
        game::diagnostic(QStringLiteral("Pago enviado sin resultado: ") +
                         QString::fromUtf8(e.what()));
    }
    throw PaymentPending(signed_.hash);
}

// The steps up to the journal record can fail without anything being sent. The order matters:
// listening starts before the signature, the record exists before the send, and the hash wait
// learns the transaction's hash before that transaction can be mined.
QCoro::Task<PaymentResult> pay(Payment& payment) {
    const QString address = payment.address;
    const int nido = payment.request.nido;
    auto client = payment.client();
    const Wei price = co_await payment.context.contract.precioNido(*client, nido);
    // Only a rise stops the payment. If the player confirmed 0.05 BNB and the contract now asks
    // 0.04, the payment goes on and sends 0.04, because the price read here is the value that is
    // signed.
    if (price > payment.request.confirmedPrice) {
        throw PriceChanged();
    }
    client = payment.client();
    const Wei balance = co_await client->getBalance(address);
    // Covers the entry price alone, so a balance equal to the price passes. A lack of gas money
    // shows up later, in the estimate or the send.
    if (balance < price) {
        throw PaymentFailure(kBalanceInsuficiente);
    }
    client = payment.client();
    const BigInt nonce = co_await payment.context.contract.obtenerNonce(*client, address);
    // Made once for each payment: the function mixes in random bytes, so a second call would give
    // a different hash from the one signed.
    const QString hashSeguro = EntryPayment::generarHashPagoSeguro(address, nido, price, nonce);

    client = payment.client();
    // Created and listening before anything is signed, so the event of a quickly mined transaction
    // is not missed.
    PaymentHashWait hashWait(payment.context.contract, address, nido,
                             payment.context.timings.hashWait, payment.context.sleep);
    hashWait.listen(*client);
    // The client is asked for again after this pause, so a screen closed meanwhile ends the
    // payment before the signature.
    co_await payment.context.sleep(payment.context.timings.filterSettle);

    // From the signature on, this client is the payment's own until its waits end.
    const std::shared_ptr<chain::ChainClient> sentWith = payment.client();
    // Named: GCC 12 destroys a temporary of a co_await expression twice.
    const QByteArray hashSeguroBytes = crypto::hexToBytes(hashSeguro);
    const chain::SignedTransaction signed_ =
        co_await signForPayment(payment, *sentWith, hashSeguroBytes, nonce, price);
    co_await journal(payment, signed_.hash);
    // The last point at which a closed screen cancels. Writing the record may have taken a while,
    // and since nothing has been sent the record is dropped again. After this check the payment
    // runs on without the screen.
    if (!payment.context.screenShown) {
        co_await forget(payment, signed_.hash);
        throw PaymentFailure(kPantallaCerrada);
    }
    // Set before the send, so the wait already knows which transaction is ours when the first
    // event or receipt comes in.
    hashWait.expect(signed_.hash);
    co_return co_await sendAndFollow(payment, hashWait, *sentWith, signed_);
}

} // namespace

PriceChanged::PriceChanged()
    : PaymentFailure(kPrecioCambio) {
}

// Derives from PaymentFailure so that it passes every handler here unchanged, and carries the hash
// so the caller can name the transaction.
PaymentPending::PaymentPending(QString transactionHash)
    : PaymentFailure(texts::kPagoPendiente)
    , transactionHash_(std::move(transactionHash)) {
}

bool EntryPayment::isRunning() {
    return paymentRunning;
}

QCoro::Task<PaymentResult> EntryPayment::pagarEntrada(Request request, Context context) {
    // Both are dereferenced later without another check, the address just below and the key in
    // sign.
    if (!request.publicAddress || !request.privateKey) {
        throw PaymentFailure(kBilleteraNoInicializada);
    }
    if (paymentRunning) {
        throw PaymentFailure(kPagoEnCurso);
    }
    // There is no co_await between the test of the flag and this line, so a second call on the
    // same thread cannot slip in between.
    const RunningPayment running;
    // Lives in this coroutine's frame until pay has finished; the helpers hold references to it
    // across their waits, so none of them may be started without being awaited. The address is
    // read from payment.request because request has been moved from.
    Payment payment{std::move(request), std::move(context), {}};
    payment.address = *payment.request.publicAddress;
    try {
        co_return co_await pay(payment);
    } catch (...) {
        const std::exception_ptr failure = std::current_exception();
        // PriceChanged, PaymentPending and the other player-ready failures leave as they are. The
        // rest are logged with their raw text, and the player gets the matching row or the table's
        // fallback.
        if (isSelfRaised(failure)) {
            std::rethrow_exception(failure);
        }
        const QString text = game::failureText(failure);
        game::diagnostic(QStringLiteral("Pago de entrada fallido: ") + text);
        throw PaymentFailure(*classificationTable().classify(text));
    }
}

// Joins address, nest, price in wei and nonce as decimal text without separators: nest 1, price
// 50000000000000000 and nonce 7 add "1500000000000000007" to the address. Then 32 random bytes are
// appended and the whole is hashed with Keccak-256, so equal inputs give a different hash on each
// call and the result cannot be recomputed from the public values.
QString EntryPayment::generarHashPagoSeguro(const QString& address, int nido, const Wei& price,
                                            const BigInt& nonce) {
    const QString text = address + QString::number(nido) + QString::fromStdString(price.str()) +
                         QString::fromStdString(nonce.str());
    QByteArray preimage = text.toUtf8();
    preimage.append(crypto::secureRandomBytes(32));
    return crypto::toHex(crypto::keccak256(preimage));
}

// Adds a tenth as headroom over the estimate. Multiplying first matters in whole numbers, as 11 /
// 10 alone would be 1: an estimate of 100001 gives 1100011, then 110001, with the remainder
// dropped.
BigInt EntryPayment::gasLimitFor(const BigInt& estimate) {
    return estimate * 11 / 10;
}

// Built on the first call and shared afterwards. It has no fallback text on purpose of its use: a
// failure that no row matches must yield nothing, so that sendingFailure can turn to the general
// table.
const game::FailureTable& EntryPayment::sendingTable() {
    static const game::FailureTable table({
        game::untrustedEndpointRow(),
        {{QStringLiteral("insufficient funds")},
         QStringLiteral("Saldo insuficiente: no tienes suficiente ETH para cubrir la entrada y "
                        "el gas.")},
        {{QStringLiteral("is not available")},
         QStringLiteral("El Nodo responde que no está disponible, prueba otro.")},
        {{QStringLiteral("Unexpected character")},
         QStringLiteral("El formato del RPC no es correcto.")},
        // Our client words a connection closed before the reply's header without a prefix.
        {{QStringLiteral("Connection closed before full header was received")},
         QStringLiteral("Error: la conexión fue cerrada por el RPC. Espera unos segundos o "
                        "intenta con otro.")},
        {{QStringLiteral("Too many requests"), QStringLiteral("rate limit")},
         QStringLiteral("Nodo RPC parece saturado. Intenta de nuevo en unos segundos.")},
        {{QStringLiteral("Connection reset"), QStringLiteral("SocketException")},
         QStringLiteral("Error de conexión con la red. Revisa tu Internet o cambia de RPC.")},
    });
    return table;
}

// The second argument is the fallback for texts that no row matches. Callers dereference the
// result of classify without a check, so the fallback must stay.
const game::FailureTable& EntryPayment::classificationTable() {
    static const game::FailureTable table(
        {
            game::untrustedEndpointRow(),
            {{QStringLiteral("insufficient funds"), QStringLiteral("insufficient balance")},
             QStringLiteral("⛽ BNB insuficiente para completar la transacción. Necesitas cubrir "
                            "el pago de entrada y el gas.")},
            {{QStringLiteral("-32005"), QStringLiteral("limit exceeded")},
             QStringLiteral(
                 "⚠️ No se pudo consultar la blockchain. El RPC seleccionado rechazó "
                 "la consulta por exceder su límite. Cambia de RPC e inténtalo "
                 "nuevamente.")},
            {{QStringLiteral("SocketException"), QStringLiteral("Connection reset by peer")},
             QStringLiteral("⚠️ Verifica que hayas colocado el RPC de forma correcta.")},
            {{QStringLiteral("TimeoutException")},
             QStringLiteral("La transacción fue enviada, pero todavía no pudo confirmarse en la "
                            "aplicación.\n\n⚠️ No vuelvas a pagar por ahora. Espera unos "
                            "momentos y revisa nuevamente.")},
        },
        QStringLiteral("⚠️ No se pudo completar el pago. Verifica que tengas suficiente BNB "
                       "para cubrir el monto de entrada y el gas de la transacción. Si tienes "
                       "fondos suficientes, intenta nuevamente o cambia de RPC."));
    return table;
}

} // namespace cascalux::nido
