#include "app/screens/canastas/canastas_entry_flow.h"

#include "app/game/diagnostic.h"
#include "app/game/failure_table.h"
#include "app/game/game_contract.h"
#include "app/game/payment_hashes.h"
#include "app/screens/canastas/canastas_entry_error.h"
#include "app/screens/canastas/canastas_screen_state.h"
#include "app/ui/theme.h"
#include "platform/chain/chain_error.h"
#include "platform/chain/transaction_signer.h"
#include "platform/chain/wait_for_receipt.h"
#include "platform/crypto/hex.h"
#include "platform/crypto/private_key.h"

#include <QDeadlineTimer>
#include <algorithm>
#include <limits>
#include <stdexcept>
#include <utility>

namespace cascalux::canastas {

using chain::BigInt;
using chain::Wei;
using namespace std::chrono_literals;

namespace {

const QString kInformacion = QStringLiteral("Información");
const QString kYaParticipas = QStringLiteral(
    "Como estás participando o participaste en un sorteo anterior en esta canasta, no puedes "
    "entrar de primero; espera a que entre alguien primero o entra en otra canasta.");
const QString kHashInvalido = QStringLiteral("Hash inválido");
const QString kHashInvalidoMensaje =
    QStringLiteral("⚠️ El Hash introducido no tiene un formato válido.\n\nDebes utilizar el "
                   "HashPago generado por el contrato.");
const QString kSaldoDeGas = QStringLiteral("Saldo de gas insuficiente");
const QString kSaldoDeGasMensaje = QStringLiteral(
    "⛽ Necesitas al menos %1 BNB disponibles para cubrir el gas máximo de esta entrada.\n\nSi "
    "resultas ser el décimo participante, tu transacción activa el sorteo VRF y consume más gas. "
    "Tu Hash sigue disponible: agrega BNB y vuelve a intentar.");
const QString kRevertida = QStringLiteral("La transacción fue revertida en el contrato. Se cobró "
                                          "el gas, pero la entrada no fue registrada.");
const QString kNumeroNoLlego =
    QStringLiteral("El número asignado no llegó. Reintenta, puede ser el Nodo, o verifica los "
                   "Eventos del contrato a ver si ya lo recibiste.");

// An estimate that fails with one of these carries the contract's refusal: it is told.
const QStringList kEstimateFailuresTold{QStringLiteral("revert"), QStringLiteral("hash"),
                                        QStringLiteral("firma")};
constexpr int kGasLimitMinimo = 450000;
// A request still gets a moment when its wait is about to end.
constexpr std::chrono::milliseconds kShortestRequest{1};

// One run's inputs, copied into its coroutine before the first wait. The state and the view
// are touched only while `shown` says the screen is there.
struct Entry {
    CanastasScreenState* state = nullptr;
    CanastasView* view = nullptr;
    game::Lifetime::Guard shown;
    CanastasEntryTimings timings;
    chain::Sleep sleep;
    int canasta = 0;
    // The build's fee caps.
    chain::SigningGuard signingGuard = chain::SigningGuard();
    // The processing notice is open.
    bool processing = false;
};

// A count or a number from the contract, as the screens keep them.
qint64 toInt64(const BigInt& value, const QString& what) {
    if (value < 0 || value > std::numeric_limits<qint64>::max()) {
        throw chain::ChainError::badResponse(what + QStringLiteral(" out of range"));
    }
    return value.convert_to<qint64>();
}

bool isListed(const QStringList& jugadores, const QString& address) {
    return std::any_of(jugadores.cbegin(), jugadores.cend(),
                       [&address](const QString& jugador) { return jugador.toLower() == address; });
}

void closeProcessing(Entry& entry) {
    if (entry.shown && entry.processing) {
        entry.view->closeNotice();
        entry.processing = false;
    }
}

// The basket read, the refusal of a listed address, the checking notice and the confirmation.
// True when the player chose to enter and the screen is still there.
QCoro::Task<bool> readAndConfirm(Entry& entry, chain::ChainClient& client,
                                 const game::GameContract& contract, int nido,
                                 const QString& address) {
    const int canasta = entry.canasta;
    const QStringList jugadores = co_await contract.obtenerJugadores(client, nido, canasta);
    if (!entry.shown) {
        co_return false;
    }
    if (isListed(jugadores, address)) {
        co_await entry.state->mostrarDialogo(kInformacion, kYaParticipas, ui::theme::kBlue);
        co_return false;
    }
    const std::optional<BigInt> participantes =
        co_await contract.jugadoresEnCanastaIfAny(client, nido, canasta);
    if (!entry.shown) {
        co_return false;
    }
    entry.state->setParticipantes(
        canasta, toInt64(participantes.value_or(0), QStringLiteral("jugadoresEnCanasta")));
    entry.view->showNotice(CanastasNotice::VerificandoCanasta);
    co_await entry.sleep(entry.timings.verificando);
    if (!entry.shown) {
        co_return false;
    }
    entry.view->closeNotice();
    const bool entrar =
        co_await entry.view->confirmarEntrada(canasta, entry.state->participantes(canasta));
    if (!entry.shown) {
        co_return false;
    }
    co_return entrar;
}

// The entry's gas limit: 450000, or the estimate with a fifth more (fraction dropped) when that
// is larger.
BigInt gasLimitFor(const std::optional<BigInt>& estimate) {
    const BigInt floor = kGasLimitMinimo;
    if (!estimate) {
        return floor;
    }
    return std::max(floor, BigInt(*estimate * 12 / 10));
}

// The gas limit from the node's estimate. An estimate failure that carries the contract's
// refusal goes on to the error table; any other leaves the floor.
QCoro::Task<BigInt> estimateGasLimit(chain::ChainClient& client, const QString& from,
                                     const chain::LegacyTransaction& transaction) {
    std::optional<BigInt> estimate;
    try {
        estimate = co_await client.estimateGas(from, transaction.to, 0, transaction.data);
    } catch (const std::exception& e) {
        const QString text = QString::fromUtf8(e.what());
        if (game::containsNeedle(text, kEstimateFailuresTold)) {
            throw;
        }
        game::diagnostic(QStringLiteral("Estimación de gas fallida, se usa el mínimo: ") + text);
    }
    co_return gasLimitFor(estimate);
}

// The hash and gas checks and the transaction to send; nothing when the player was told why
// not or the screen has gone.
QCoro::Task<std::optional<chain::LegacyTransaction>>
buildTransaction(Entry& entry, chain::ChainClient& client, const game::GameContract& contract,
                 const CanastasArgs& args, const QString& address) {
    const QByteArray firma = crypto::hexToBytes(args.userIdSignature);
    if (!game::isPaymentHashFormat(args.paymentHash)) {
        co_await entry.state->mostrarDialogo(kHashInvalido, kHashInvalidoMensaje, ui::theme::kBlue);
        co_return std::nullopt;
    }
    chain::LegacyTransaction transaction;
    transaction.to = contract.address();
    transaction.data = contract.encodeEntrarCanasta(args.userId, firma,
                                                    crypto::hexToBytes(args.paymentHash.trimmed()),
                                                    args.nidoId, entry.canasta);
    const BigInt gasLimit = co_await estimateGasLimit(client, address, transaction);
    if (!entry.shown) {
        co_return std::nullopt;
    }
    transaction.gasLimit = gasLimit;
    const Wei gasPrice = co_await client.gasPrice();
    if (!entry.shown) {
        co_return std::nullopt;
    }
    transaction.gasPrice = gasPrice;
    const Wei balance = co_await client.getBalance(address);
    // The last look at the screen: nothing is sent once it has gone.
    if (!entry.shown) {
        co_return std::nullopt;
    }
    const Wei maxFee = transaction.gasLimit * transaction.gasPrice;
    if (balance < maxFee) {
        const QString bnb = QString::number(chain::weiToBnb(maxFee), 'f', 5);
        co_await entry.state->mostrarDialogo(kSaldoDeGas, kSaldoDeGasMensaje.arg(bnb),
                                             ui::theme::kBlue);
        co_return std::nullopt;
    }
    // Never signed blind: fees above the build's caps are refused before anything is shown.
    entry.signingGuard.checkFees(transaction);
    co_return transaction;
}

// The pause, the send and the receipt; returns the receipt's block. Runs to its end whether or
// not the screen is still there.
QCoro::Task<quint64> sendAndWaitForReceipt(const Entry& entry, chain::ChainClient& client,
                                           const crypto::PrivateKey& key, qint64 chainId,
                                           const chain::LegacyTransaction& transaction) {
    co_await entry.sleep(entry.timings.antesDeEnviar);
    const chain::TransactionSigner signer(key, static_cast<quint64>(chainId), entry.signingGuard);
    const chain::SignedTransaction signedTransaction = co_await signer.prepare(client, transaction);
    co_await chain::TransactionSigner::send(client, signedTransaction);
    // A failing receipt request is not retried: it is told. No receipt within the bound is a
    // time-out, which no row of the error table names.
    const chain::Receipt receipt = co_await chain::waitForReceipt(
        client, signedTransaction.hash, entry.timings.receiptInterval, entry.timings.receiptBound,
        entry.sleep, chain::FailedPoll::EndsTheWait);
    if (receipt.status != true) {
        throw std::runtime_error(kRevertida.toStdString());
    }
    if (!receipt.blockNumber) {
        throw chain::ChainError::badResponse(QStringLiteral("a receipt without a block number"));
    }
    co_return *receipt.blockNumber;
}

// The player number, read until it comes or the bound has passed.
QCoro::Task<std::optional<qint64>> waitForNumero(const Entry& entry, chain::ChainClient& client,
                                                 const game::GameContract& contract,
                                                 const QString& address, int nido) {
    const QDeadlineTimer deadline(entry.timings.numeroBound);
    while (!deadline.hasExpired()) {
        const auto left =
            std::max(kShortestRequest, std::chrono::duration_cast<std::chrono::milliseconds>(
                                           deadline.remainingTimeAsDuration()));
        try {
            const BigInt numero =
                co_await contract.numeroDeJugador(client, address, nido, entry.canasta, left);
            co_return toInt64(numero, QStringLiteral("numeroDeJugador"));
        } catch (const std::exception& e) {
            // The node may have the number at the next read; the bound ends the wait.
            game::diagnostic(QStringLiteral("Lectura del número fallida: ") +
                             QString::fromUtf8(e.what()));
        }
        co_await entry.sleep(entry.timings.numeroInterval);
    }
    co_return std::nullopt;
}

// The whole entry on copies of the screen's client, contract, arguments and key: from the send
// on, the screen may have gone.
QCoro::Task<> enter(Entry& entry) {
    CanastasScreenState& state = *entry.state;
    const CanastasArgs args = state.args();
    const std::shared_ptr<chain::ChainClient> client = state.ethClient();
    const game::GameContract contract = state.contract();
    const crypto::PrivateKey key = crypto::PrivateKey::fromHex(state.credentials());
    const QString address = key.address();

    const bool entrar = co_await readAndConfirm(entry, *client, contract, args.nidoId, address);
    if (!entrar) {
        co_return;
    }
    const std::optional<chain::LegacyTransaction> transaction =
        co_await buildTransaction(entry, *client, contract, args, address);
    if (!transaction) {
        co_return;
    }
    entry.view->showNotice(CanastasNotice::ProcesandoEntrada);
    entry.processing = true;
    const quint64 bloqueEntrada =
        co_await sendAndWaitForReceipt(entry, *client, key, args.chainId, *transaction);
    const std::optional<qint64> numero =
        co_await waitForNumero(entry, *client, contract, address, args.nidoId);
    if (!entry.shown) {
        co_return;
    }
    closeProcessing(entry);
    if (!numero) {
        co_await entry.state->mostrarDialogo(kInformacion, kNumeroNoLlego, ui::theme::kBlue);
        co_return;
    }
    entry.view->abrirIncubadora(incubadora::IncubadoraArgs{args.rpcUrl, contract.address(),
                                                           args.abiJson, args.nidoId, entry.canasta,
                                                           *numero, bloqueEntrada, address});
}

// The refusals to sign say in Spanish what was refused and why: the player reads them as they
// are, under the title of the error table's last row.
CanastasEntryError errorFor(const std::exception_ptr& failure, const QString& text) {
    try {
        std::rethrow_exception(failure);
    } catch (const chain::ChainError& e) {
        if (e.kind() == chain::ChainError::Kind::Refused) {
            CanastasEntryError told = CanastasEntryError::table().last();
            told.message = text;
            return told;
        }
    } catch (...) {
    }
    return CanastasEntryError::forFailure(text);
}

QCoro::Task<> run(Entry entry) {
    std::exception_ptr failure;
    try {
        co_await enter(entry);
    } catch (...) {
        failure = std::current_exception();
    }
    if (!failure) {
        co_return;
    }
    const QString text = game::failureText(failure);
    game::diagnostic(QStringLiteral("❌ Entrada a la canasta fallida: ") + text);
    if (!entry.shown) {
        co_return;
    }
    closeProcessing(entry);
    const CanastasEntryError told = errorFor(failure, text);
    co_await entry.state->mostrarDialogo(told.title, told.message, told.background);
}

} // namespace

CanastasEntryFlow::CanastasEntryFlow(CanastasScreenState& state, CanastasView& view,
                                     game::Lifetime::Guard screenShown,
                                     CanastasEntryTimings timings, chain::Sleep sleep)
    : state_(state)
    , view_(view)
    , screenShown_(std::move(screenShown))
    , timings_(timings)
    , sleep_(std::move(sleep)) {
}

QCoro::Task<> CanastasEntryFlow::entrarCanasta(int canasta) {
    return run(Entry{.state = &state_,
                     .view = &view_,
                     .shown = screenShown_,
                     .timings = timings_,
                     .sleep = sleep_,
                     .canasta = canasta});
}

} // namespace cascalux::canastas
