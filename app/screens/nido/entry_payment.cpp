#include "app/screens/nido/entry_payment.h"

#include "app/game/diagnostic.h"
#include "platform/chain/chain_error.h"
#include "platform/chain/log_filter.h"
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

// The payment hash: filled once, by the event subscription or by the receipt.
using Slot = std::shared_ptr<std::optional<QString>>;

// One payment's moving parts, owned by its coroutine.
struct Payment {
    EntryPayment::Request request;
    EntryPayment::Context context;
    QString address;
    Slot slot = std::make_shared<std::optional<QString>>();

    // The screen's client now; before anything is sent the payment needs the screen.
    std::shared_ptr<chain::ChainClient> client() const {
        if (!context.screenShown) {
            throw PaymentFailure(kPantallaCerrada);
        }
        auto client = context.currentClient();
        if (!client) {
            throw std::runtime_error(kSinCliente.toStdString());
        }
        return client;
    }

    // Fills the slot from the first of our HashGenerado events among the logs.
    void fillFrom(const QList<chain::Log>& logs) const {
        for (const game::HashGenerado& event : context.contract.hashGenerados(logs)) {
            if (!slot->has_value() && event.jugador == address.toLower() &&
                event.nido == request.nido) {
                *slot = event.hashPago;
            }
        }
    }
};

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

// Steps 9a to 9g: signs and sends the call; returns the transaction hash.
QCoro::Task<QString> send(const Payment& payment, std::shared_ptr<chain::ChainClient> client,
                          const QByteArray& hashSeguro, const BigInt& nonce, const Wei& price) {
    const EntryPayment::Context& context = payment.context;
    const chain::TransactionSigner signer(crypto::PrivateKey::fromHex(*payment.request.privateKey),
                                          static_cast<quint64>(payment.request.chainId),
                                          context.signingGuard);
    const Wei gasPrice = co_await client->gasPrice();
    const QByteArray data =
        context.contract.encodePagarEntrada(payment.request.nido, hashSeguro, nonce);
    const BigInt estimate =
        co_await client->estimateGas(signer.address(), context.contract.address(), price, data);
    chain::LegacyTransaction transaction;
    transaction.gasPrice = gasPrice;
    transaction.gasLimit = EntryPayment::gasLimitFor(estimate);
    transaction.to = context.contract.address();
    transaction.value = price;
    transaction.data = data;
    const chain::SignedTransaction signed_ = co_await signer.prepare(*client, transaction);
    if (!context.screenShown) {
        throw PaymentFailure(kPantallaCerrada);
    }
    co_await chain::TransactionSigner::send(*client, signed_);
    co_return signed_.hash;
}

// Waits for the slot, asking for the receipt now and then: the same log is in it.
QCoro::Task<> waitForPaymentHash(const Payment& payment, chain::ChainClient& client,
                                 const QString& transactionHash) {
    const EntryPaymentTimings& timings = payment.context.timings;
    std::chrono::milliseconds waited{0};
    std::chrono::milliseconds sinceReceipt{0};
    while (!payment.slot->has_value()) {
        if (waited >= timings.eventBound) {
            throw PaymentFailure(kEventoEnProceso);
        }
        co_await payment.context.sleep(timings.eventCheck);
        waited += timings.eventCheck;
        sinceReceipt += timings.eventCheck;
        if (payment.slot->has_value() || sinceReceipt < timings.receiptWhileWaiting) {
            continue;
        }
        sinceReceipt = 0ms;
        std::optional<chain::Receipt> receipt;
        try {
            receipt =
                co_await client.getTransactionReceipt(transactionHash, timings.receiptWhileWaiting);
        } catch (const chain::ChainError& e) {
            if (e.kind() == chain::ChainError::Kind::Closed) {
                throw;
            }
            // The subscription may still deliver; the next look may work.
        }
        if (receipt && receipt->status == false) {
            throw PaymentFailure(kTransaccionRevertida);
        }
        if (receipt) {
            payment.fillFrom(receipt->logs);
        }
    }
}

// The receipt wait after the payment hash is known.
QCoro::Task<> esperarConfirmacionTransaccion(const Payment& payment, chain::ChainClient& client,
                                             const QString& transactionHash) {
    const EntryPaymentTimings& timings = payment.context.timings;
    const chain::Receipt receipt = co_await chain::waitForReceipt(
        client, transactionHash, timings.receiptInterval, timings.receiptBound,
        payment.context.sleep, chain::FailedPoll::IsRetried);
    // Nodes that report no status are older than every chain this game runs on: the event
    // already showed the transaction in a block.
    if (receipt.status == false) {
        throw PaymentFailure(kTransaccionRevertida);
    }
}

// Stores the hash the moment it is known; false when the store failed (tried again later).
QCoro::Task<bool> storeHash(const Payment& payment, const QString& hash) {
    try {
        co_await payment.context.walletRecord.appendPaymentHash(payment.request.nido, hash);
    } catch (...) {
        game::diagnostic(QStringLiteral("No se pudo guardar el Hash de pago: ") +
                         game::failureText(std::current_exception()));
        co_return false;
    }
    if (payment.context.screenShown && payment.context.onHashStored) {
        payment.context.onHashStored(payment.request.nido, hash);
    }
    co_return true;
}

QCoro::Task<QString> pay(Payment& payment) {
    const QString address = payment.address;
    auto client = payment.client();
    const Wei price = co_await payment.context.contract.precioNido(*client, payment.request.nido);
    if (price > payment.request.confirmedPrice) {
        throw PriceChanged();
    }
    client = payment.client();
    const Wei balance = co_await client->getBalance(address);
    if (balance < price) {
        throw PaymentFailure(kBalanceInsuficiente);
    }
    client = payment.client();
    const BigInt nonce = co_await payment.context.contract.obtenerNonce(*client, address);
    const QString hashSeguro =
        EntryPayment::generarHashPagoSeguro(address, payment.request.nido, price, nonce);
    const QByteArray hashSeguroBytes = crypto::hexToBytes(hashSeguro);

    client = payment.client();
    chain::LogFilter filter;
    filter.address = payment.context.contract.address();
    filter.topic0 = payment.context.contract.hashGeneradoTopic();
    const Payment* listener = &payment;
    chain::LogSubscriptionHandle subscription = client->subscribeLogs(
        filter, [listener](const chain::Log& log) { listener->fillFrom({log}); },
        [](const chain::ChainError&) {
            // The receipt is asked for while waiting: an ended filter loses nothing.
        },
        payment.context.timings.filterPoll);
    co_await payment.context.sleep(payment.context.timings.filterSettle);

    // From the send on, this client is the payment's own until its waits end.
    const std::shared_ptr<chain::ChainClient> sentWith = payment.client();
    QString transactionHash;
    try {
        transactionHash = co_await send(payment, sentWith, hashSeguroBytes, nonce, price);
    } catch (...) {
        const std::exception_ptr failure = std::current_exception();
        if (!isSelfRaised(failure)) {
            if (auto told = EntryPayment::sendingTable().classify(game::failureText(failure))) {
                throw PaymentFailure(*told);
            }
        }
        std::rethrow_exception(failure);
    }

    co_await waitForPaymentHash(payment, *sentWith, transactionHash);
    subscription.reset();
    const QString hash = **payment.slot;
    const bool stored = co_await storeHash(payment, hash);

    co_await payment.context.sleep(payment.context.timings.afterEvent);
    co_await esperarConfirmacionTransaccion(payment, *sentWith, transactionHash);
    if (!stored) {
        co_await payment.context.walletRecord.appendPaymentHash(payment.request.nido, hash);
        if (payment.context.screenShown && payment.context.onHashStored) {
            payment.context.onHashStored(payment.request.nido, hash);
        }
    }
    co_return hash;
}

} // namespace

PriceChanged::PriceChanged()
    : PaymentFailure(kPrecioCambio) {
}

QCoro::Task<QString> EntryPayment::pagarEntrada(Request request, Context context) {
    if (!request.publicAddress || !request.privateKey) {
        throw PaymentFailure(kBilleteraNoInicializada);
    }
    Payment payment{std::move(request), std::move(context), {}};
    payment.address = *payment.request.publicAddress;
    try {
        co_return co_await pay(payment);
    } catch (...) {
        const std::exception_ptr failure = std::current_exception();
        if (isSelfRaised(failure)) {
            std::rethrow_exception(failure);
        }
        const QString text = game::failureText(failure);
        game::diagnostic(QStringLiteral("Pago de entrada fallido: ") + text);
        throw PaymentFailure(*classificationTable().classify(text));
    }
}

QString EntryPayment::generarHashPagoSeguro(const QString& address, int nido, const Wei& price,
                                            const BigInt& nonce) {
    const QString text = address + QString::number(nido) + QString::fromStdString(price.str()) +
                         QString::fromStdString(nonce.str());
    QByteArray preimage = text.toUtf8();
    preimage.append(crypto::secureRandomBytes(32));
    return crypto::toHex(crypto::keccak256(preimage));
}

BigInt EntryPayment::gasLimitFor(const BigInt& estimate) {
    return estimate * 11 / 10;
}

const game::FailureTable& EntryPayment::sendingTable() {
    static const game::FailureTable table({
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

const game::FailureTable& EntryPayment::classificationTable() {
    static const game::FailureTable table(
        {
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
