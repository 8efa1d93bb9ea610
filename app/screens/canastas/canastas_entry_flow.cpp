#include "app/screens/canastas/canastas_entry_flow.h"

#include "app/game/diagnostic.h"
#include "app/game/entry_settlement.h"
#include "app/game/failure_table.h"
#include "app/game/game_contract.h"
#include "app/game/payment_hashes.h"
#include "app/game/spend_in_flight.h"
#include "app/screens/canastas/canastas_entry_error.h"
#include "app/screens/canastas/canastas_entry_transaction.h"
#include "app/screens/canastas/canastas_screen_state.h"
#include "app/ui/theme.h"
#include "platform/chain/chain_error.h"
#include "platform/crypto/hex.h"
#include "platform/crypto/private_key.h"

#include <QRegularExpression>
#include <algorithm>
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
// Each text of the wallet that an entry needs says what is wrong with it.
const QString kClaveTitulo = QStringLiteral("Clave no disponible");
const QString kClaveMensaje = QStringLiteral(
    "🔑 No pudimos leer la clave de tu billetera en el almacén seguro. Si está bloqueado, "
    "desbloquéalo y vuelve a intentarlo.\n\nTu Hash sigue disponible.");
const QString kUserIdTitulo = QStringLiteral("ID de usuario no válido");
const QString kUserIdMensaje = QStringLiteral(
    "⚠️ El ID de usuario de tu billetera está vacío o dañado, así que no se puede "
    "entrar.\n\nTu Hash sigue disponible.");
const QString kFirmaTitulo = QStringLiteral("Firma guardada no válida");
const QString kFirmaMensaje =
    QStringLiteral("⚠️ La firma de tu billetera guardada en este equipo no tiene un formato "
                   "válido, así que no se puede entrar.\n\nTu Hash sigue disponible.");
const QString kNoAnotadaTitulo = QStringLiteral("Entrada no enviada");
const QString kNoAnotadaMensaje = QStringLiteral(
    "⚠️ No pudimos guardar el registro de tu entrada en el almacén seguro, así que no la "
    "enviamos.\n\nTu Hash sigue disponible: vuelve a intentarlo en un momento.");

// An estimate that fails with one of these carries the contract's refusal: it is told.
const QStringList kEstimateFailuresTold{QStringLiteral("revert"), QStringLiteral("hash"),
                                        QStringLiteral("firma")};
constexpr int kGasLimitMinimo = 450000;

// Marks its flow as running for as long as it lives.
class Running {
public:
    explicit Running(std::shared_ptr<bool> flag)
        : flag_(std::move(flag)) {
        *flag_ = true;
    }
    Running(Running&& other) noexcept
        : flag_(std::exchange(other.flag_, nullptr))
        , spending_(std::move(other.spending_)) {}
    Running& operator=(Running&&) = delete;
    ~Running() {
        if (flag_) {
            *flag_ = false;
        }
    }

private:
    std::shared_ptr<bool> flag_;
    // Keeps the endpoint as it is until the entry ends.
    game::SpendInFlight spending_;
};

// One run's inputs, copied into its coroutine before the first wait. The state and the view
// are touched only while `shown` says the screen is there.
struct Entry {
    Running running;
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
        canasta, game::toInt64(participantes.value_or(0), QStringLiteral("jugadoresEnCanasta")));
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

// The signing key, read again when the screen could not read it at its start; nothing when the
// player was told it cannot be read or the screen has gone.
QCoro::Task<std::optional<crypto::PrivateKey>> signingKey(Entry& entry) {
    const std::optional<QString> key = co_await entry.state->signingKey();
    if (!entry.shown) {
        co_return std::nullopt;
    }
    if (!key) {
        co_await entry.state->mostrarDialogo(kClaveTitulo, kClaveMensaje, ui::theme::kBlue);
        co_return std::nullopt;
    }
    co_return crypto::PrivateKey::fromHex(*key);
}

// The user ID and the bytes of its signature, as the nest screen handed them over; nothing when
// the player was told which of them cannot be used.
QCoro::Task<std::optional<QByteArray>> signatureBytes(Entry& entry, const CanastasArgs& args) {
    static const QRegularExpression userIdForm(
        QRegularExpression::anchoredPattern(QStringLiteral("\\S+")));
    static const QRegularExpression signatureForm(
        QRegularExpression::anchoredPattern(QStringLiteral("(0x)?[0-9a-fA-F]{130}")));
    if (!userIdForm.match(args.userId).hasMatch()) {
        co_await entry.state->mostrarDialogo(kUserIdTitulo, kUserIdMensaje, ui::theme::kBlue);
        co_return std::nullopt;
    }
    if (!signatureForm.match(args.userIdSignature).hasMatch()) {
        co_await entry.state->mostrarDialogo(kFirmaTitulo, kFirmaMensaje, ui::theme::kBlue);
        co_return std::nullopt;
    }
    co_return crypto::hexToBytes(args.userIdSignature);
}

// The hash and gas checks and the transaction to send; nothing when the player was told why
// not or the screen has gone.
QCoro::Task<std::optional<chain::LegacyTransaction>>
buildTransaction(Entry& entry, chain::ChainClient& client, const game::GameContract& contract,
                 const CanastasArgs& args, const QByteArray& firma, const QString& address) {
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

// What the entry's transaction came to. Shows nothing and opens nothing once the screen has
// gone: an entry confirmed then is settled at once, so that the nest screen offers its draw.
QCoro::Task<> conclude(Entry& entry, const CanastasEntryTransaction::Inputs& sent,
                       const CanastasEntryTransaction::Result& result, const CanastasArgs& args,
                       const game::DrawRecord& draws) {
    using Outcome = CanastasEntryTransaction::Outcome;
    if (!entry.shown) {
        if (result.outcome == Outcome::Entered) {
            const game::EntrySettlement settlement(sent.client, sent.contract, sent.book, draws,
                                                   sent.key.address());
            co_await settlement.settleAll();
        }
        co_return;
    }
    closeProcessing(entry);
    if (result.outcome == Outcome::NotRecorded) {
        co_await entry.state->mostrarDialogo(kNoAnotadaTitulo, kNoAnotadaMensaje, ui::theme::kBlue);
        co_return;
    }
    if (result.outcome == Outcome::Unconfirmed) {
        co_await entry.view->entradaEnviada(result.transactionHash);
        co_return;
    }
    entry.view->abrirIncubadora(incubadora::IncubadoraArgs{
        args.rpcUrl, sent.contract.address(), args.abiJson, args.nidoId, entry.canasta,
        result.numeroJugador, result.bloqueEntrada, sent.key.address()});
    // From here on the screen is not touched.
    const game::EnteredBasket entered{
        args.nidoId,          entry.canasta,          result.numeroJugador,
        result.bloqueEntrada, result.transactionHash, sent.contract.address(),
        sent.book->now()};
    co_await CanastasEntryTransaction::keepRecord(sent.book, entered);
}

// The whole entry on copies of the screen's client, contract, book, arguments and key: from the
// send on, the screen may have gone.
QCoro::Task<> enter(Entry& entry) {
    CanastasScreenState& state = *entry.state;
    const CanastasArgs args = state.args();
    const std::shared_ptr<chain::ChainClient> client = state.ethClient();
    const game::GameContract contract = state.contract();
    const std::shared_ptr<game::PaymentBook> book = state.paymentBook();
    const game::DrawRecord draws = state.drawRecord();
    const std::optional<crypto::PrivateKey> key = co_await signingKey(entry);
    if (!key) {
        co_return;
    }
    const QString address = key->address();
    if (!co_await readAndConfirm(entry, *client, contract, args.nidoId, address)) {
        co_return;
    }
    const std::optional<QByteArray> firma = co_await signatureBytes(entry, args);
    if (!firma) {
        co_return;
    }
    const std::optional<chain::LegacyTransaction> transaction =
        co_await buildTransaction(entry, *client, contract, args, *firma, address);
    if (!transaction) {
        co_return;
    }
    entry.view->showNotice(CanastasNotice::ProcesandoEntrada);
    entry.processing = true;
    const CanastasEntryTransaction::Inputs inputs{.client = client,
                                                  .contract = contract,
                                                  .book = book,
                                                  .key = *key,
                                                  .signingGuard = entry.signingGuard,
                                                  .timings = entry.timings,
                                                  .sleep = entry.sleep,
                                                  .nido = args.nidoId,
                                                  .canasta = entry.canasta,
                                                  .paymentHash = args.paymentHash};
    const CanastasEntryTransaction::Result result =
        co_await CanastasEntryTransaction::run(inputs, *transaction);
    co_await conclude(entry, inputs, result, args, draws);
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

QCoro::Task<> ignored() {
    co_return;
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
    if (*running_) {
        // A second tap (a double click) while an entry runs: one entry at a time.
        game::diagnostic(QStringLiteral("Entrada en curso: toque ignorado."));
        return ignored();
    }
    return run(Entry{.running = Running(running_),
                     .state = &state_,
                     .view = &view_,
                     .shown = screenShown_,
                     .timings = timings_,
                     .sleep = sleep_,
                     .canasta = canasta});
}

} // namespace cascalux::canastas
