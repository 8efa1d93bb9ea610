/*
 * Holds what the main screen shows and runs its flows: wallet, endpoint, balance, prices and,
 * through helper objects, payments, withdrawals and draws. The flows are coroutines that share
 * wallet_ and chainClient_ and interleave at each co_await, so a value read before a wait may be
 * different after it. Each takes a guard from lifetime_ before its first wait and checks it before
 * touching a member again, because the screen may have closed meanwhile. What they learn is
 * written to the members and announced with changed, while questions and notices go through view_.
 * The destructor ends the lifetime first and then lets the client go.
 */
#include "app/screens/nido/nido_screen_state.h"

#include "app/game/diagnostic.h"
#include "app/game/game_constants.h"
#include "app/game/game_contract.h"
#include "app/ui/desktop_notifications.h"

#include <QRegularExpression>
#include <stdexcept>
#include <utility>

namespace cascalux::nido {

using namespace std::chrono_literals;
using game::diagnostic;
using game::failureText;

// The helpers get functions and not values for the client, the wallet and the contract, so they
// see the current ones at each call: both client and wallet are still empty here and are filled or
// replaced later. registry_, rpcHealth_ and book_ are built from dependencies_, which therefore
// has to be declared before them in the class. The book is shared so that a payment can keep it
// longer than this object lives.
NidoScreenState::NidoScreenState(NidoView& view, NidoDependencies dependencies, QObject* parent)
    : QObject(parent)
    , view_(view)
    , dependencies_(std::move(dependencies))
    , registry_(dependencies_.preferences, dependencies_.builtInRpcEndpoints)
    , rpcHealth_(rpcHealthSources(), dependencies_.readFailures, dependencies_.healthLimits)
    , book_(std::make_shared<game::PaymentBook>(dependencies_.secureStore, dependencies_.clockMs))
    , entryFlow_(*this, view_, lifetime_.guard(), dependencies_.entryTimings)
    , settlement_(view_, lifetime_.guard(),
                  NidoSettlement::Sources{book_, [this] { return chainClient_; },
                                          [this] { return wallet_.publicAddress; },
                                          [this] { return gameContract(); },
                                          dependencies_.preferences,
                                          [this] {
                                              cargarSorteosEnCurso();
                                          }},
                  dependencies_.settlementPeriod, dependencies_.settlementLimits)
    , retiro_(view_, lifetime_.guard(),
              NidoRetiro::Sources{
                  book_, [this] { return chainClient_; }, [this] { return wallet_.publicAddress; },
                  [this] { return wallet_.privateKey; }, dependencies_.contractAddress,
                  [this] { fetchBalance(); }, dependencies_.settlementLimits,
                  dependencies_.withdrawalTimings, dependencies_.sleep})
    , sorteos_(view_, lifetime_.guard(), sorteosSources())
    , rpcEditor_(view_, lifetime_.guard(), registry_, rpcHealth_, rpcEditorSources()) {
    // A payment that outlives the screen keeps the book: its changes reach a live screen only.
    connect(book_.get(), &game::PaymentBook::changed, this, [this] {
        // The connection is cut only by the QObject destructor, after the members of this class
        // are gone. The check covers the time between the end of the lifetime and that moment.
        if (lifetime_.alive()) {
            emit changed();
        }
    });
}

NidoScreenState::~NidoScreenState() {
    // Comes first, so that a flow resumed by any of the steps below finds its guard ended and
    // returns without touching members.
    lifetime_.end();
    sorteos_.abandonarBusqueda();
    // The timer is null if the refresh has ended for good, and deleting null does nothing.
    // Otherwise it goes now, before the members its tick reads.
    delete balanceTimer_;
    // A flow that has sent a transaction holds the client too and keeps it until it ends;
    // otherwise this closes it and its requests fail.
    chainClient_.reset();
}

// Called while the constructor is still initialising members, so it may read nothing but
// dependencies_ directly. The other members are only named inside lambdas, which run later. The
// values are matched to the fields by position: keep the order of the struct.
RpcHealth::Sources NidoScreenState::rpcHealthSources() {
    return RpcHealth::Sources{
        dependencies_.chainFactory,   dependencies_.contractAddress,
        [this] { return rpcList(); }, [this] { return selectedRpcUrl(); },
        [this] { emit changed(); },   [this](const QString& text) { view_.showNotice(text, 5s); },
    };
}

// The setter is how a newly chosen endpoint takes effect. It replaces the shared client, and the
// old one is closed once no flow holds it any longer.
RpcEditor::Sources NidoScreenState::rpcEditorSources() {
    return RpcEditor::Sources{
        dependencies_.chainFactory,
        dependencies_.secureStore,
        [this](std::shared_ptr<chain::ChainClient> client) { chainClient_ = std::move(client); },
        [this] { emit changed(); },
    };
}

// The contract description loaded with the wallet is preferred; until there is one, the source is
// asked each time.
NidoSorteos::Sources NidoScreenState::sorteosSources() {
    return NidoSorteos::Sources{
        [this] { return chainClient_; },
        [this] { return gameContract(); },
        book_,
        [this] { return wallet_.publicAddress; },
        [this] { return abiJson_ ? *abiJson_ : dependencies_.abiSource(); },
        [this] { return selectedRpcUrl(); },
        dependencies_.preferences,
        dependencies_.contractAddress,
        dependencies_.deploymentBlock,
        dependencies_.recoveryLimits,
        [this] { emit changed(); },
    };
}

// None of these calls is awaited. Each flow runs to its first real wait and then gives way to the
// next, so the wallet and the client may become ready in either order. That is why both
// loadWalletData and initializeRpcAndClient call settleNow: whichever finishes last finds both in
// place.
void NidoScreenState::start() {
    loadWalletData();
    initializeRpcAndClient();
    startBalanceAutoRefresh();
    loadRpcList();
    settlement_.start();
    cargarSorteosEnCurso();
}

void NidoScreenState::pausarLecturas() {
    // exchange sets the flag and returns its old value, so a second pause in a row does nothing.
    // The timer is stopped but kept, which lets the resume tell a paused refresh from one that has
    // ended.
    if (std::exchange(lecturasEnPausa_, true)) {
        return;
    }
    if (balanceTimer_) {
        balanceTimer_->stop();
    }
    settlement_.pause();
}

void NidoScreenState::reanudarLecturas() {
    // Does nothing unless a pause came before, for instance when the screen is shown for the first
    // time.
    if (!std::exchange(lecturasEnPausa_, false)) {
        return;
    }
    // A refresh that ended for good (no wallet at a tick) stays ended.
    if (balanceTimer_) {
        // Starting again begins a whole new period, so the balance is also read at once instead of
        // staying old until the first tick.
        balanceTimer_->start();
        fetchBalance(wallet_.publicAddress);
    }
    settlement_.resume();
}

bool NidoScreenState::notificacionesEscritorio() const {
    return ui::notificacionesEscritorioActivas(*dependencies_.preferences);
}

void NidoScreenState::setNotificacionesEscritorio(bool activas) {
    ui::setNotificacionesEscritorioActivas(*dependencies_.preferences, activas);
    // The new setting is read back from the preferences by the render that follows, so the
    // checkbox shows what was stored.
    emit changed();
}

void NidoScreenState::toggleShowMnemonic() {
    // Changes only what is displayed; the wallet itself stays loaded either way.
    showMnemonic_ = !showMnemonic_;
    emit changed();
}

void NidoScreenState::toggleShowPrivateKey() {
    showPrivateKey_ = !showPrivateKey_;
    emit changed();
}

// A new record object for each use, made from the current stores and clock. No wallet text is kept
// in it by this class: the loaded texts are in wallet_.
game::WalletRecord NidoScreenState::walletRecord() const {
    return game::WalletRecord(dependencies_.secureStore, dependencies_.preferences,
                              dependencies_.clockMs);
}

// Asks for the contract description each time instead of using abiJson_, so it also works before
// the wallet load has filled that.
game::GameContract NidoScreenState::gameContract() const {
    return game::GameContract(dependencies_.abiSource(), dependencies_.contractAddress);
}

// ---- Wallet ----

QCoro::Task<> NidoScreenState::generateWallet() {
    // Generating and restoring differ only in the function that writes and in the text put before
    // an error. storeNewWallet does the rest, and has already informed the user when it returns
    // false, so the result is not needed.
    QCoro::Task<bool> generating =
        storeNewWallet([](game::WalletRecord record) { return record.generate(); },
                       QStringLiteral("Error al generar billetera: "));
    co_await std::move(generating);
}

QCoro::Task<> NidoScreenState::restaurarBilletera() {
    // Tested before the dialog opens. storeNewWallet tests the flag again, because another write
    // may have started while the user was typing the phrase.
    if (!ofreceRestaurar() || writingWallet_) {
        co_return;
    }
    // Taken before the first wait. It is a local of the coroutine, so it can still be read when
    // this object no longer exists, and it has to be read before any member.
    const auto alive = lifetime_.guard();
    const std::optional<QString> phrase = co_await view_.pedirFraseRecuperacion();
    if (!alive || !phrase) {
        co_return;
    }
    QCoro::Task<bool> restoring = restoreWallet(*phrase);
    const bool restored = co_await std::move(restoring);
    if (!alive || !restored) {
        co_return;
    }
    const bool buscar = co_await view_.ofrecerBusquedaTrasRestaurar();
    // A refusal simply ends the flow, and the wallet stays restored. The search can still be
    // started from its own button.
    if (alive && buscar) {
        co_await buscarMisHashes();
    }
}

QCoro::Task<bool> NidoScreenState::restoreWallet(QString phrase) {
    // The phrase moves into the function object, which storeNewWallet holds as its own parameter;
    // it therefore stays in place until the write is over.
    QCoro::Task<bool> restoring = storeNewWallet(
        [phrase = std::move(phrase)](game::WalletRecord record) { return record.restore(phrase); },
        QStringLiteral("Error al restaurar billetera: "));
    co_return co_await std::move(restoring);
}

// Shared by generating and restoring. It returns true only if the wallet was written, loaded into
// memory and the screen is still open after the balance read. If the screen closes during the
// write, the record may be stored and the result is still false, which stops the caller from
// asking more questions.
QCoro::Task<bool> NidoScreenState::storeNewWallet(NewWalletWrite write, QString failurePrefix) {
    using Outcome = game::WalletRecord::NewWalletOutcome;
    if (writingWallet_) {
        co_return false;
    }
    // There is no wait between the test and this line, so two requests cannot both pass. The
    // second returns false at once, without a notice.
    writingWallet_ = true;
    const auto alive = lifetime_.guard();
    try {
        // Once started, the record is written to its end even if the screen closes.
        QCoro::Task<game::WalletRecord::NewWalletResult> writing = write(walletRecord());
        const game::WalletRecord::NewWalletResult written = co_await std::move(writing);
        if (!alive) {
            co_return false;
        }
        // Released before the outcomes are told apart, so that each early return below leaves the
        // way open for a new attempt. On a closed screen it is not touched, since the member may
        // be gone.
        writingWallet_ = false;
        switch (written.outcome) {
        // The store already has a wallet. Neither it nor the one in memory is replaced; the user
        // is only told.
        case Outcome::AlreadyStored:
            view_.showNotice(game::kWalletAlreadyStoredNotice, 4s);
            co_return false;
        case Outcome::StoreLocked:
            walletStoreLocked_ = true;
            emit changed();
            view_.showNotice(game::kStoreLockedNotice, 4s);
            co_return false;
        case Outcome::Generated:
        case Outcome::Restored:
            break;
        }
        // Announced before the balance read, so the new wallet appears at once and does not wait
        // for the network.
        wallet_ = written.texts;
        hasWallet_ = true;
        emit changed();
        co_await fetchBalance(wallet_.publicAddress);
        // Read again because the balance wait may have outlasted the screen.
        co_return static_cast<bool>(alive);
    } catch (...) {
        // The text is taken from the exception whether or not the screen is alive, but shown only
        // if it is.
        const QString cause = failureText(std::current_exception());
        if (alive) {
            writingWallet_ = false;
            // Memory returns to having no wallet, so the screen offers to generate or restore
            // again. Nothing is removed from the store here.
            wallet_ = {};
            hasWallet_ = false;
            emit changed();
            view_.showNotice(failurePrefix + cause, 4s);
        }
    }
    co_return false;
}

QCoro::Task<> NidoScreenState::loadWalletData() {
    const auto alive = lifetime_.guard();
    // Set and announced before the first wait: it keeps the generate button disabled until it is
    // known whether a wallet is stored.
    isLoading_ = true;
    emit changed();
    try {
        // The record is a temporary, but it lives to the end of the full expression, which
        // includes the wait.
        const game::WalletRecord::LoadResult loaded = co_await walletRecord().load();
        if (!alive) {
            co_return;
        }
        applyLoadedWallet(loaded);
        abiJson_ = dependencies_.abiSource();
        // Tests the address and not hasWallet_: reading a balance and following a payment need the
        // address, not the recovery phrase.
        if (wallet_.publicAddress) {
            // A payment left pending by an earlier run is looked for at once.
            settlement_.settleNow();
            co_await fetchBalance(wallet_.publicAddress);
            if (!alive) {
                co_return;
            }
        }
        emit changed();
    } catch (...) {
        if (!alive) {
            co_return;
        }
        // The stored record is left as it is: a read that failed today may work tomorrow, and
        // a stored recovery phrase is never replaced.
        diagnostic(QStringLiteral("No se pudo cargar la billetera: ") +
                   failureText(std::current_exception()));
        hasWallet_ = false;
        book_->clearMemory();
    }
    // Reached after success and after a failed read alike, so the loading state cannot stick. The
    // early returns skip it only when the screen is gone.
    isLoading_ = false;
    emit changed();
}

void NidoScreenState::applyLoadedWallet(const game::WalletRecord::LoadResult& loaded) {
    wallet_ = loaded.texts;
    book_->setLoadedHashes(loaded.paymentHashes);
    // The phrase alone decides. A record with an address but no phrase counts as no wallet: the
    // nest buttons stay disabled, although the address still shows the balance row.
    hasWallet_ = wallet_.mnemonic.has_value();
    walletStoreLocked_ = loaded.storeLocked;
    if (loaded.storeLocked) {
        view_.showNotice(game::kStoreLockedNotice, 4s);
    }
}

QCoro::Task<> NidoScreenState::clearCorruptedData() {
    const auto alive = lifetime_.guard();
    // If clearing throws, the lines below are skipped and the error goes to whoever awaits this
    // task, so memory is not emptied on a failed clear.
    co_await walletRecord().clear();
    if (!alive) {
        co_return;
    }
    hasWallet_ = false;
    book_->clearMemory();
    emit changed();
}

// ---- Entering a nest ----

QCoro::Task<> NidoScreenState::mostrarOpcionesNido(int nido, QString nombre) {
    try {
        // The button's callback drops the task, so an exception leaving this function would be
        // seen by nobody. It is logged here, with no member used, because the screen may have
        // closed by then.
        co_await entryFlow_.mostrarOpcionesNido(nido, std::move(nombre));
    } catch (...) {
        diagnostic(QStringLiteral("Opciones del Nido fallidas: ") +
                   failureText(std::current_exception()));
    }
}

QCoro::Task<> NidoScreenState::verificarHashesDelNido(int nido) {
    return entryFlow_.verificarHashesDelNido(nido);
}

QCoro::Task<> NidoScreenState::procesarPagoYMostrarHash(int nido) {
    // Passes the price the screen is showing at this moment, in exact Wei, not a newly read one.
    // It is zero if none has been read.
    return entryFlow_.procesarPagoYMostrarHash(nido, precioNidoMostrado(nido));
}

QCoro::Task<PaymentResult> NidoScreenState::pagarEntrada(int nido, Wei confirmedPrice) {
    // The payment works on its own copies of the address, the key and the price the user
    // confirmed, so later changes to wallet_ do not alter a payment under way.
    EntryPayment::Request request{nido, wallet_.publicAddress, wallet_.privateKey, confirmedPrice};
    // The book and the guard go along because the payment may outlast the screen. The client
    // function captures this object, so it may be called only while the guard is alive.
    EntryPayment::Context context{gameContract(),
                                  book_,
                                  [this] { return chainClient_; },
                                  lifetime_.guard(),
                                  chain::SigningGuard(),
                                  dependencies_.sleep,
                                  dependencies_.paymentTimings};
    co_return co_await EntryPayment::pagarEntrada(std::move(request), std::move(context));
}

void NidoScreenState::verHistorial() {
    // The address is checked on its own because it is dereferenced below, and hasWallet_ vouches
    // only for the phrase.
    if (!hasWallet_ || !wallet_.publicAddress) {
        return;
    }
    historial::HistorialDependencies historialDependencies;
    historialDependencies.secureStore = dependencies_.secureStore;
    historialDependencies.preferences = dependencies_.preferences;
    historialDependencies.chainFactory = dependencies_.chainFactory;
    historialDependencies.clockMs = dependencies_.clockMs;
    historialDependencies.deploymentBlock = dependencies_.deploymentBlock;
    historialDependencies.limits = {dependencies_.recoveryLimits.maxSpan,
                                    dependencies_.recoveryLimits.requestLimit};
    historialDependencies.explorer = game::ExplorerUrls::ofBuild();
    // The arguments are copies of the current values. A description not loaded yet is passed as an
    // empty string.
    view_.abrirHistorial(historial::HistorialArgs{selectedRpcUrl(), contractAddress(),
                                                  abiJson_.value_or(QString()),
                                                  *wallet_.publicAddress},
                         historialDependencies);
}

// A snapshot for one visit: changing the endpoint afterwards does not alter arguments already
// made. Texts the wallet lacks become empty strings, so the receiver has no optional values to
// handle.
canastas::CanastasArgs NidoScreenState::canastasArgs(int nido, const QString& paymentHash) const {
    return canastas::CanastasArgs{selectedRpcUrl(),
                                  contractAddress(),
                                  abiJson_.value_or(QString()),
                                  wallet_.publicAddress.value_or(QString()),
                                  nido,
                                  wallet_.userId.value_or(QString()),
                                  wallet_.userIdSignature.value_or(QString()),
                                  paymentHash,
                                  chainId()};
}

// ---- Endpoint registry ----

QCoro::Task<> NidoScreenState::loadRpcList() {
    // Without a stored list the one already in the registry stays in use, and nothing is saved.
    auto stored = registry_.storedList();
    if (!stored) {
        co_return;
    }
    registry_.setRpcList(std::move(*stored));
    emit changed();
    saveRpcList();
}

QCoro::Task<> NidoScreenState::initializeRpcAndClient() {
    const auto alive = lifetime_.guard();
    // Declared outside the try, so that after a failed read it is still there in its default form
    // and startEntry can choose without a remembered endpoint.
    RpcRegistry::StoredChoice stored;
    try {
        stored = co_await RpcRegistry::readStoredChoice(dependencies_.secureStore);
    } catch (...) {
        // Without the remembered choice the default endpoint serves.
        diagnostic(QStringLiteral("No se pudo leer el RPC elegido: ") +
                   failureText(std::current_exception()));
    }
    // One check for both ways of getting here, the successful read and the caught failure.
    if (!alive) {
        co_return;
    }
    const std::optional<RpcEntry> chosen = registry_.startEntry(stored);
    if (!chosen) {
        diagnostic(QStringLiteral("La lista de RPC está vacía; no hay cliente."));
        co_return;
    }
    try {
        // The client is made before the choice is recorded. If the factory throws, the flow stops
        // with neither a client nor a new selection.
        chainClient_ = dependencies_.chainFactory(chosen->url);
    } catch (...) {
        diagnostic(QStringLiteral("No se pudo crear el cliente RPC: ") +
                   failureText(std::current_exception()));
        co_return;
    }
    registry_.selectAtStart(*chosen);
    emit changed();
    // Prices and pending payments both need a client, so this is the earliest point for them. The
    // price reads are not awaited, and the settlement does not wait for all of them.
    fetchPreciosVisuales();
    settlement_.settleNow();
}

// ---- Balance and prices ----

void NidoScreenState::startBalanceAutoRefresh() {
    // A second call replaces the timer, so two refreshes never run side by side.
    delete balanceTimer_;
    balanceTimer_ = new QTimer(this);
    balanceTimer_->setInterval(dependencies_.balanceRefreshPeriod);
    connect(balanceTimer_, &QTimer::timeout, this, [this] {
        if (!wallet_.publicAddress) {
            // No wallet at a tick: the refresh ends for good; the button still reads it.
            balanceTimer_->deleteLater();
            // The timer is emitting its own signal, so it is deleted later. The pointer is cleared
            // now, so that pausing, resuming and the destructor no longer touch it.
            balanceTimer_ = nullptr;
            emit changed();
            return;
        }
        fetchBalance(wallet_.publicAddress);
    });
    balanceTimer_->start();
}

// The reads below hold no reference to the chain client while they wait: when the screen lets
// the client go, their requests end with it.

QCoro::Task<> NidoScreenState::fetchBalance(std::optional<QString> address) {
    // Accepts 0x and exactly 40 hexadecimal digits, 42 characters in all, in upper or lower case.
    // "0xabc" is turned away before any request is made. Only the form is checked, not a checksum.
    static const QRegularExpression addressForm(QStringLiteral("^0x[0-9a-fA-F]{40}$"));
    const auto alive = lifetime_.guard();
    // A given address wins; without one the wallet's is used. If there is neither, or no client,
    // the read ends without a notice and the last balance stays.
    const std::optional<QString> target = address ? address : wallet_.publicAddress;
    if (!target || !chainClient_ || !addressForm.match(*target).hasMatch()) {
        co_return;
    }
    // Noted before the wait, because the user may choose another endpoint meanwhile: the result
    // has to count for the one that was asked.
    const QString url = selectedRpcUrl();
    try {
        const Wei wei = co_await chainClient_->getBalance(*target);
        if (!alive) {
            co_return;
        }
        rpcHealth_.lecturaCorrecta(url);
        balanceBnb_ = chain::weiToBnb(wei);
        emit changed();
    } catch (...) {
        // A failed read keeps the last balance; the next tick or the button tries again.
        if (alive) {
            // Failures are reported to rpcHealth_ and not thrown, so callers can await this read
            // or drop it without handling errors.
            rpcHealth_.lecturaFallida(url, std::current_exception());
        }
    }
}

QCoro::Task<> NidoScreenState::fetchPreciosVisuales() {
    const auto alive = lifetime_.guard();
    if (!chainClient_) {
        co_return;
    }
    const QString url = selectedRpcUrl();
    try {
        const game::GameContract contract = gameContract();
        // One nest after another, each announced as it arrives. If the second read fails, the
        // first nest keeps its new price, the others keep what they had, and the loop ends.
        for (int nido = game::kFirstNido; nido <= game::kLastNido; ++nido) {
            // Checked on each round, since the client is a shared member and may have been dropped
            // during the previous wait.
            if (!chainClient_) {
                co_return;
            }
            const Wei price = co_await contract.precioNido(*chainClient_, nido);
            if (!alive) {
                co_return;
            }
            rpcHealth_.lecturaCorrecta(url);
            // Kept in two forms: a floating-point number of BNB for the button text, and exact Wei
            // for the payment, where rounding would matter.
            preciosVisuales_.insert(nido, chain::weiToBnb(price));
            preciosWei_.insert(nido, price);
            emit changed();
        }
    } catch (...) {
        if (alive) {
            diagnostic(QStringLiteral("Error al sincronizar precios: ") +
                       failureText(std::current_exception()));
            rpcHealth_.lecturaFallida(url, std::current_exception());
        }
    }
}

QCoro::Task<Wei> NidoScreenState::getPrecioNido(int nido) {
    // Unlike the display reads above, this one throws, both without a client and on a failed
    // request, so that a caller who needs the price cannot go on without it.
    if (!chainClient_) {
        throw std::runtime_error("No hay un nodo RPC seleccionado.");
    }
    co_return co_await gameContract().precioNido(*chainClient_, nido);
}

Wei NidoScreenState::precioNidoMostrado(int nido) const {
    // Zero stands for a price that has not been read yet.
    return preciosWei_.value(nido, Wei(0));
}

} // namespace cascalux::nido
