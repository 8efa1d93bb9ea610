#include "app/screens/canastas/canastas_screen_state.h"

#include "app/game/diagnostic.h"
#include "app/game/entry_settlement.h"
#include "app/game/wallet_record.h"
#include "platform/chain/units.h"
#include "platform/crypto/private_key.h"

#include <QRegularExpression>
#include <stdexcept>
#include <utility>

namespace cascalux::canastas {

using game::diagnostic;
using game::failureText;

namespace {

// The secure-store key of the welcome notice; only the exact text "true" hides it.
const QString kNoMostrarKey = QStringLiteral("noMostrarMensajeBienvenida");
const QString kNoMostrarValue = QStringLiteral("true");
const QString kEleccionNoGuardada =
    QStringLiteral("⚠️ No pudimos guardar «No volver a mostrar». Toca «Entendido» para "
                   "intentarlo de nuevo, o desmarca la casilla para seguir.");

} // namespace

CanastasScreenState::CanastasScreenState(CanastasArgs args, CanastasView& view,
                                         CanastasDependencies dependencies, QObject* parent)
    : QObject(parent)
    , args_(std::move(args))
    , view_(view)
    , dependencies_(std::move(dependencies))
    , book_(std::make_shared<game::PaymentBook>(dependencies_.secureStore, dependencies_.clockMs))
    , draws_(dependencies_.preferences)
    , entryFlow_(*this, view_, lifetime_.guard(), dependencies_.entryTimings, dependencies_.sleep) {
}

CanastasScreenState::~CanastasScreenState() {
    lifetime_.end();
    delete balanceTimer_;
    balanceTimer_ = nullptr;
    // Released rather than closed: an entry that has sent its transaction holds the client too
    // and follows the receipt to its end. With no such entry this destroys the client, which
    // closes it and fails the reads still on their way.
    ethClient_.reset();
}

void CanastasScreenState::start() {
    try {
        ethClient_ = dependencies_.chainFactory(args_.rpcUrl);
        initContract();
    } catch (...) {
        // An entry attempt then fails on the missing client or contract and says so.
        diagnostic(QStringLiteral("No se pudo preparar la conexión de las canastas: ") +
                   failureText(std::current_exception()));
    }
    loadCredentialsAndSettle();
    cargarPreferenciaMensajeBienvenida();
    fetchBalance();
    startBalanceAutoRefresh();
}

void CanastasScreenState::pausarLecturas() {
    if (std::exchange(lecturasEnPausa_, true) || !balanceTimer_) {
        return;
    }
    balanceTimer_->stop();
}

void CanastasScreenState::reanudarLecturas() {
    if (!std::exchange(lecturasEnPausa_, false) || !balanceTimer_) {
        return;
    }
    balanceTimer_->start();
    fetchBalance();
}

const std::shared_ptr<chain::ChainClient>& CanastasScreenState::ethClient() const {
    if (!ethClient_) {
        throw std::logic_error("El cliente RPC de las canastas no está listo.");
    }
    return ethClient_;
}

const game::GameContract& CanastasScreenState::contract() const {
    if (!contract_) {
        throw std::logic_error("El contrato de las canastas no está listo.");
    }
    return *contract_;
}

const QString& CanastasScreenState::credentials() const {
    if (!credentials_) {
        throw std::logic_error("Las credenciales no se han cargado.");
    }
    return *credentials_;
}

qint64 CanastasScreenState::participantes(int canasta) const {
    return participantesPorCanasta_.value(canasta, 0);
}

void CanastasScreenState::setParticipantes(int canasta, qint64 participantes) {
    participantesPorCanasta_.insert(canasta, participantes);
    emit changed();
}

void CanastasScreenState::initContract() {
    contract_.emplace(args_.abiJson, dependencies_.contractAddress);
}

QCoro::Task<> CanastasScreenState::loadCredentials() {
    const auto alive = lifetime_.guard();
    const game::WalletRecord record(dependencies_.secureStore, dependencies_.preferences,
                                    dependencies_.clockMs);
    try {
        const QString key = co_await record.readPrivateKey();
        if (!alive) {
            co_return;
        }
        credentials_ = key;
    } catch (...) {
        // Not shown here: an entry attempt reads the key again and says why it cannot.
    }
}

QCoro::Task<std::optional<QString>> CanastasScreenState::signingKey() {
    const auto alive = lifetime_.guard();
    if (!credentials_) {
        co_await loadCredentials();
        if (!alive) {
            co_return std::nullopt;
        }
    }
    // A copy: QCoro's co_return moves from the lvalue it is given.
    co_return std::optional<QString>(credentials_);
}

QCoro::Task<> CanastasScreenState::loadCredentialsAndSettle() {
    const auto alive = lifetime_.guard();
    co_await loadCredentials();
    if (!alive || !credentials_ || !ethClient_ || !contract_) {
        co_return;
    }
    // Runs on its own copies; nothing of the screen is touched afterwards.
    const game::EntrySettlement settlement(ethClient_, *contract_, book_, draws_,
                                           crypto::PrivateKey::fromHex(*credentials_).address());
    co_await settlement.settleAll();
}

QCoro::Task<> CanastasScreenState::cargarPreferenciaMensajeBienvenida() {
    const auto alive = lifetime_.guard();
    // Held here: the store answers after the screen has gone too.
    const std::shared_ptr<store::SecureStore> secureStore = dependencies_.secureStore;
    std::optional<QString> stored;
    try {
        stored = co_await secureStore->read(kNoMostrarKey);
    } catch (...) {
        // The notice stays shown.
        diagnostic(QStringLiteral("No se pudo leer la preferencia del aviso: ") +
                   failureText(std::current_exception()));
        co_return;
    }
    if (!alive) {
        co_return;
    }
    noMostrarMarcado_ = stored == kNoMostrarValue;
    mostrarMensajeBienvenida_ = !noMostrarMarcado_;
    emit changed();
}

void CanastasScreenState::startBalanceAutoRefresh() {
    delete balanceTimer_;
    balanceTimer_ = new QTimer(this);
    balanceTimer_->setInterval(dependencies_.balanceRefreshPeriod);
    connect(balanceTimer_, &QTimer::timeout, this, [this] { fetchBalance(); });
    balanceTimer_->start();
}

// The read holds no reference to the client while it waits: when the screen lets the client go,
// the request ends with it.
QCoro::Task<> CanastasScreenState::fetchBalance() {
    static const QRegularExpression addressForm(
        QRegularExpression::anchoredPattern(QStringLiteral("0x[0-9a-fA-F]{40}")));
    const auto alive = lifetime_.guard();
    if (!ethClient_ || !addressForm.match(args_.publicAddress).hasMatch()) {
        co_return;
    }
    // Held here: the count is the run's, and goes on after the screen.
    const std::shared_ptr<game::ReadFailures> readFailures = dependencies_.readFailures;
    const QString url = args_.rpcUrl;
    try {
        const chain::Wei wei = co_await ethClient_->getBalance(args_.publicAddress);
        readFailures->succeeded(url);
        if (!alive) {
            co_return;
        }
        balanceBnb_ = chain::weiToBnb(wei);
        emit changed();
    } catch (...) {
        // A failed read keeps the last balance; the next tick or the button tries again.
        readFailures->failed(url, std::current_exception());
    }
}

void CanastasScreenState::setNoMostrarMarcado(bool marcado) {
    noMostrarMarcado_ = marcado;
    emit changed();
}

QCoro::Task<> CanastasScreenState::entendido() {
    const auto alive = lifetime_.guard();
    if (noMostrarMarcado_) {
        // Held here: the write runs to its end even when the screen goes first.
        const std::shared_ptr<store::SecureStore> secureStore = dependencies_.secureStore;
        bool saved = true;
        try {
            co_await secureStore->write(kNoMostrarKey, kNoMostrarValue);
        } catch (...) {
            saved = false;
            diagnostic(QStringLiteral("No se pudo guardar la preferencia del aviso: ") +
                       failureText(std::current_exception()));
        }
        if (!alive) {
            co_return;
        }
        if (!saved) {
            // The notice stays, its box still ticked: the next "Entendido" tries again.
            view_.avisar(kEleccionNoGuardada);
            co_return;
        }
    }
    mostrarMensajeBienvenida_ = false;
    emit changed();
}

QCoro::Task<> CanastasScreenState::mostrarDialogo(QString title, QString message, QRgb background) {
    if (!lifetime_.alive()) {
        co_return;
    }
    co_await view_.mostrarDialogo(std::move(title), std::move(message), background);
}

QCoro::Task<> CanastasScreenState::entrarCanasta(int canasta) {
    try {
        co_await entryFlow_.entrarCanasta(canasta);
    } catch (...) {
        diagnostic(QStringLiteral("Entrada a la canasta fallida: ") +
                   failureText(std::current_exception()));
    }
}

} // namespace cascalux::canastas
