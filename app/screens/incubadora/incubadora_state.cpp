/*
 * Follows one draw from the count of participants to the winner and the way back to the nest.
 * start reads the count and polls it until the basket is full, then two timed phases run. The
 * winner can come through registrarGanador before, during or after them, and is shown once it is
 * complete and the phases are over. From then on limpiando_ shuts the other paths and the exit
 * countdown runs. Coroutines that wait take a lifetime guard first and test it before using
 * members again, and changes are announced through changed().
 */
#include "app/screens/incubadora/incubadora_state.h"

#include "app/game/diagnostic.h"
#include "app/game/draw_record.h"
#include "app/game/game_constants.h"
#include "app/game/short_text.h"
#include "app/screens/incubadora/call_with_retry.h"
#include "app/screens/incubadora/payout_message.h"
#include "platform/chain/chain_error.h"

#include <utility>

namespace cascalux::incubadora {

using game::diagnostic;
using game::failureText;
using std::chrono::seconds;

namespace {

const QString kNoMostrarMensajeKey = QStringLiteral("noMostrarMensajeBienvenida");
const QString kEleccionNoGuardada =
    QStringLiteral("⚠️ No pudimos guardar tu elección. Inténtalo de nuevo.");

} // namespace

IncubadoraState::IncubadoraState(IncubadoraArgs args, IncubadoraView& view,
                                 IncubadoraDependencies dependencies, QObject* parent)
    : QObject(parent)
    , args_(std::move(args))
    , view_(view)
    , dependencies_(std::move(dependencies))
    , pollingTimer_(new chain::Poller(
          dependencies_.timings.pollPeriod, [this] { return consultaPeriodica(); }, this))
    , winnerDetection_(*this, lifetime_.guard()) {
    // The three handlers count one second per tick whatever the interval is, so a shorter tick in
    // the timings makes the countdowns run faster without changing their numbers.
    for (QTimer* timer : {&faseTimer_, &salidaTimer_, &contadorVisualTimer_}) {
        timer->setInterval(dependencies_.timings.tick);
    }
    connect(&faseTimer_, &QTimer::timeout, this, &IncubadoraState::faseTick);
    connect(&salidaTimer_, &QTimer::timeout, this, &IncubadoraState::salidaTick);
    connect(&contadorVisualTimer_, &QTimer::timeout, this, &IncubadoraState::contadorVisualTick);
}

IncubadoraState::~IncubadoraState() {
    // Ended first: closing the client below can resume waiting coroutines, and their guards must
    // already say that the members are off limits.
    lifetime_.end();
    faseTimer_.stop();
    salidaTimer_.stop();
    pollingTimer_->stop();
    contadorVisualTimer_.stop();
    winnerDetection_.detenerBusquedaGanador();
    // Closing the client removes the winner subscription's filter from the node before it lets
    // the connection go; reads still on their way then fail and find the screen gone.
    ethClient_.reset();
    winnerDetection_.soltarSuscripciones();
}

IncubadoraState::ChangeBatch::ChangeBatch(IncubadoraState& state)
    : state_(state) {
    ++state_.openBatches_;
}

IncubadoraState::ChangeBatch::~ChangeBatch() {
    // Only the outermost batch announces, and only when a rebuild was asked for. In faseTick, for
    // example, the end of the first phase asks twice, once for the time and once for the next
    // phase, and changed() is emitted once.
    if (--state_.openBatches_ == 0 && std::exchange(state_.rebuildPending_, false)) {
        emit state_.changed();
    }
}

void IncubadoraState::rebuild() {
    if (openBatches_ > 0) {
        rebuildPending_ = true;
    } else {
        emit changed();
    }
}

// ---- Start-up ----

void IncubadoraState::start() {
    const ChangeBatch batch(*this);
    try {
        ethClient_ = dependencies_.chainFactory(args_.rpcUrl);
    } catch (...) {
        // The screen goes on without a client: ethClient_ stays null, the number and the message
        // are still set, but no count is read and no winner is searched for.
        diagnostic(QStringLiteral("No se pudo crear el cliente RPC de la incubadora: ") +
                   failureText(std::current_exception()));
    }
    guardarSorteoEnCurso();
    miNumero_ = args_.numeroJugador;
    mostrarMensaje_ = true;
    // The preferences store answers at once, so its choice is read after the defaults above
    // rather than before them: until it is known the overlay counts as shown.
    cargarPreferenciaMensaje();
    rebuild();
    if (ethClient_ && initContract()) {
        continuarInicio();
    }
}

void IncubadoraState::cargarPreferenciaMensaje() {
    try {
        // A missing entry means the message is shown. If the read throws, the values set before it
        // stay.
        const bool noMostrar =
            dependencies_.preferences->boolValue(kNoMostrarMensajeKey).value_or(false);
        mostrarMensaje_ = !noMostrar;
        noMostrarMarcado_ = noMostrar;
    } catch (...) {
        diagnostic(QStringLiteral("No se pudo leer la preferencia del mensaje: ") +
                   failureText(std::current_exception()));
    }
}

// Being a coroutine, it carries an exception from setBool in its task, and the co_await in
// entendido throws it again there.
QCoro::Task<> IncubadoraState::guardarPreferenciaMensaje(bool noMostrar) {
    dependencies_.preferences->setBool(kNoMostrarMensajeKey, noMostrar);
    co_return;
}

void IncubadoraState::setNoMostrarMarcado(bool marcado) {
    // Kept in memory only; the preference is written when entendido runs.
    noMostrarMarcado_ = marcado;
    rebuild();
}

// The message closes only after the choice is stored. When storing fails the player gets a notice
// and the message stays open, so the button can be pressed again.
QCoro::Task<> IncubadoraState::entendido() {
    const auto alive = lifetime_.guard();
    try {
        co_await guardarPreferenciaMensaje(noMostrarMarcado_);
    } catch (...) {
        diagnostic(QStringLiteral("No se pudo guardar la preferencia del mensaje: ") +
                   failureText(std::current_exception()));
        if (alive) {
            view_.showNotice(kEleccionNoGuardada);
        }
        co_return;
    }
    if (!alive) {
        co_return;
    }
    mostrarMensaje_ = false;
    rebuild();
}

void IncubadoraState::guardarSorteoEnCurso() {
    try {
        game::DrawRecord(dependencies_.preferences)
            .save(game::DrawInProgress{args_.nidoId, args_.canastaId, args_.numeroJugador,
                                       args_.bloqueEntrada, args_.contractAddress,
                                       args_.playerAddress});
    } catch (...) {
        diagnostic(QStringLiteral("No se pudo guardar el sorteo en curso: ") +
                   failureText(std::current_exception()));
    }
}

void IncubadoraState::olvidarSorteoEnCurso() {
    try {
        game::DrawRecord(dependencies_.preferences)
            .remove(args_.contractAddress, args_.nidoId, args_.canastaId);
    } catch (...) {
        diagnostic(QStringLiteral("No se pudo borrar el sorteo en curso: ") +
                   failureText(std::current_exception()));
    }
}

bool IncubadoraState::initContract() {
    try {
        contract_.emplace(args_.abiJson, args_.contractAddress);
        return true;
    } catch (...) {
        diagnostic(QStringLiteral("Contrato de la incubadora inválido: ") +
                   failureText(std::current_exception()));
        return false;
    }
}

QCoro::Task<> IncubadoraState::continuarInicio() {
    const auto alive = lifetime_.guard();
    // The first count comes before the polling: when it shows a full basket the phases have
    // already started on return and no polling is needed. A failed read leaves sorteoIniciado_
    // false, so the polling takes over.
    co_await actualizarContadorParticipantes();
    if (!alive) {
        co_return;
    }
    if (!sorteoIniciado_) {
        iniciarPollingParticipantes();
    }
    winnerDetection_.listenEvents();
    // A draw followed again after the app was closed may have ended meanwhile, its basket
    // filling again: its winner is looked for from the start, not from the phases on.
    winnerDetection_.iniciarBusqueda();
}

// ---- Participants ----

bool IncubadoraState::consultaVigente() const {
    // Asked before a read and again after its wait, since a winner can start the draw while a
    // count is on its way.
    return !limpiando_ && !sorteoIniciado_;
}

QCoro::Task<std::optional<BigInt>> IncubadoraState::leerParticipantes() {
    const auto alive = lifetime_.guard();
    // The lambda copies what it needs and holds the client weakly, so an attempt made after the
    // screen has gone neither touches this object nor keeps the client alive; it fails as closed.
    const auto leer = [client = std::weak_ptr(ethClient_), contract = *contract_,
                       nido = args_.nidoId, canasta = args_.canastaId,
                       limit = dependencies_.timings.requestLimit] {
        const std::shared_ptr<chain::ChainClient> current = client.lock();
        if (!current) {
            throw chain::ChainError::closed();
        }
        return contract.jugadoresEnCanasta(*current, nido, canasta, limit);
    };
    // Held here: the count is the run's, and goes on after the screen.
    const std::shared_ptr<game::ReadFailures> readFailures = dependencies_.readFailures;
    const QString url = args_.rpcUrl;
    try {
        auto reading = callWithRetry(dependencies_.sleep, dependencies_.timings.retryPause, leer);
        const BigInt participantes = co_await std::move(reading);
        readFailures->succeeded(url);
        co_return participantes;
    } catch (...) {
        readFailures->failed(url, std::current_exception());
        if (alive) {
            diagnostic(QStringLiteral("No se pudieron leer los participantes: ") +
                       failureText(std::current_exception()));
        }
    }
    co_return std::nullopt;
}

QCoro::Task<> IncubadoraState::actualizarContadorParticipantes() {
    if (!consultaVigente()) {
        co_return;
    }
    const auto alive = lifetime_.guard();
    const std::optional<BigInt> participantes = co_await leerParticipantes();
    // A count that arrives after the draw has started is dropped; below the limit it would set
    // pollingActivo_ again.
    if (alive && participantes && consultaVigente()) {
        aplicarParticipantes(*participantes);
    }
}

QCoro::Task<> IncubadoraState::consultaPeriodica() {
    if (!pollingActivo_ || !consultaVigente()) {
        pollingTimer_->stop();
        co_return;
    }
    reiniciarContadorVisualPolling();
    consultandoParticipantes_ = true;
    const auto alive = lifetime_.guard();
    const std::optional<BigInt> participantes = co_await leerParticipantes();
    if (!alive) {
        co_return;
    }
    // Opened after the wait and the guard test: a batch held across the wait would hold back
    // changed() meanwhile, and its destructor writes to this object.
    const ChangeBatch batch(*this);
    consultandoParticipantes_ = false;
    rebuild();
    if (!consultaVigente()) {
        pollingTimer_->stop();
        co_return;
    }
    if (participantes) {
        aplicarParticipantes(*participantes);
    }
}

void IncubadoraState::aplicarParticipantes(const BigInt& participantes) {
    const ChangeBatch batch(*this);
    participantes_ = participantes;
    if (participantes < game::kPlayersPerCanasta) {
        pollingActivo_ = true;
        rebuild();
        return;
    }
    detenerPollingParticipantes();
    if (!sorteoIniciado_) {
        iniciarFaseEnviandoHuevos();
    }
}

void IncubadoraState::iniciarPollingParticipantes() {
    const ChangeBatch batch(*this);
    // Stops a polling already running so that the timers and the countdown begin afresh. The batch
    // hides the 0 this sets, as the full countdown follows before changed() is emitted.
    detenerPollingParticipantes();
    if (!consultaVigente()) {
        return;
    }
    pollingActivo_ = true;
    iniciarContadorVisualPolling();
    pollingTimer_->start();
}

void IncubadoraState::detenerPollingParticipantes() {
    pollingActivo_ = false;
    pollingTimer_->stop();
    contadorVisualTimer_.stop();
    if (!limpiando_) {
        segundosProximaActualizacion_ = 0;
        rebuild();
    }
}

void IncubadoraState::iniciarContadorVisualPolling() {
    contadorVisualTimer_.stop();
    if (!pollingActivo_ || !consultaVigente()) {
        return;
    }
    segundosProximaActualizacion_ = kSegundosEntreConsultas;
    rebuild();
    contadorVisualTimer_.start();
}

void IncubadoraState::reiniciarContadorVisualPolling() {
    if (pollingActivo_ && consultaVigente()) {
        segundosProximaActualizacion_ = kSegundosEntreConsultas;
        rebuild();
        // Whole seconds from now: the poll's period starts again with this read too.
        contadorVisualTimer_.start();
    }
}

void IncubadoraState::contadorVisualTick() {
    if (!pollingActivo_ || !consultaVigente()) {
        contadorVisualTimer_.stop();
        return;
    }
    // Stays at 0 while the next poll is late, until that poll sets it back to
    // kSegundosEntreConsultas.
    if (segundosProximaActualizacion_ > 0) {
        --segundosProximaActualizacion_;
        rebuild();
    }
}

// ---- Phases ----

void IncubadoraState::iniciarFaseEnviandoHuevos() {
    if (limpiando_) {
        return;
    }
    faseTimer_.stop();
    // Set before the polling is stopped, so consultaVigente turns false and a count still being
    // read is ignored.
    sorteoIniciado_ = true;
    detenerPollingParticipantes();
    tiempoRestante_ = seconds(kSegundosFase);
    faseEnviandoHuevos_ = true;
    faseAbriendoHuevo_ = false;
    mostrarGanador_ = false;
    rebuild();
    winnerDetection_.iniciarRespaldoBusquedaGanador();
    faseTimer_.start();
}

void IncubadoraState::iniciarFaseAbriendoHuevo() {
    if (limpiando_) {
        return;
    }
    faseTimer_.stop();
    tiempoRestante_ = seconds(kSegundosFase);
    faseEnviandoHuevos_ = false;
    faseAbriendoHuevo_ = true;
    rebuild();
    faseTimer_.start();
}

// One tick is one second of the phase. From 2 the time goes to 1 and the phase goes on; from 1 it
// goes to 0 and the same tick starts the next phase or ends the timers. As the batch joins both
// steps, the first phase's 0 is not announced by itself.
void IncubadoraState::faseTick() {
    const ChangeBatch batch(*this);
    if (limpiando_) {
        faseTimer_.stop();
        return;
    }
    const seconds restante = tiempoRestante_;
    tiempoRestante_ = restante <= seconds(1) ? seconds(0) : restante - seconds(1);
    rebuild();
    if (tiempoRestante_ >= seconds(1)) {
        return;
    }
    faseTimer_.stop();
    if (faseEnviandoHuevos_) {
        iniciarFaseAbriendoHuevo();
    } else {
        finalizarTemporizadores();
    }
}

void IncubadoraState::finalizarTemporizadores() {
    if (limpiando_) {
        return;
    }
    faseTimer_.stop();
    // From here on registrarGanador shows a complete winner as soon as it comes; one that came
    // during the phases is shown just below.
    temporizadoresFinalizados_ = true;
    faseEnviandoHuevos_ = false;
    faseAbriendoHuevo_ = false;
    tiempoRestante_ = seconds(0);
    if (ganadorCompleto()) {
        mostrarGanadorYLimpiar();
        return;
    }
    // Waiting for the winner, without limit.
    mostrarGanador_ = false;
    rebuild();
}

// ---- Winner and clean-up ----

bool IncubadoraState::ganadorCompleto() const {
    // A number of 0 or an empty address counts as no winner, so the screen goes on waiting.
    return ganadorRecibido_ && numeroGanador_ > 0 && !direccionGanador_.isEmpty();
}

// Takes the winner at any point up to the clean-up. Before the draw has started it starts the
// phases, during them it only stores the winner for finalizarTemporizadores, and after them it
// shows the winner at once. The payouts are asked for straight away, so that their message may be
// ready by the time of the exit countdown.
void IncubadoraState::registrarGanador(const QString& direccion, const BigInt& numero,
                                       quint64 bloque) {
    if (!lifetime_.alive() || limpiando_) {
        return;
    }
    const ChangeBatch batch(*this);
    direccionGanador_ = direccion;
    numeroGanador_ = numero;
    ganadorRecibido_ = true;
    rebuild();
    winnerDetection_.detenerBusquedaGanador();
    // Nothing more to learn from the node's filter: its polls would only cost requests.
    winnerDetection_.soltarSuscripciones();
    consultarPagosDelSorteo(direccion, bloque);
    // A declaration says the basket was full even when a read shows it filling again: the
    // phases start now. During them the winner waits for their end.
    if (!sorteoIniciado_) {
        iniciarFaseEnviandoHuevos();
    } else if (temporizadoresFinalizados_ && !limpiando_) {
        mostrarGanadorYLimpiar();
    }
}

void IncubadoraState::mostrarGanadorYLimpiar() {
    // Reached from the end of the phases and from a late winner; limpiando_, set by
    // iniciarLimpieza at the end, lets it through once.
    if (limpiando_ || !ganadorCompleto()) {
        return;
    }
    winnerDetection_.detenerBusquedaGanador();
    // The player sees the winner now: nothing is left to follow.
    olvidarSorteoEnCurso();
    mostrarGanador_ = true;
    view_.avisarFinDelSorteo(
        QStringLiteral("🏆 GANADOR"),
        QStringLiteral("El ganador fue el Nº %1\n%2")
            .arg(QString::fromStdString(numeroGanador_.str()), game::shortText(direccionGanador_)));
    faseEnviandoHuevos_ = false;
    faseAbriendoHuevo_ = false;
    tiempoRestante_ = seconds(0);
    // Clean-up shows all of it at once.
    iniciarLimpieza();
}

void IncubadoraState::iniciarLimpieza() {
    if (limpiando_) {
        return;
    }
    // There is no way back from here: the phase, polling and winner paths return early on this
    // flag.
    limpiando_ = true;
    pollingActivo_ = false;
    pollingTimer_->stop();
    contadorVisualTimer_.stop();
    faseTimer_.stop();
    winnerDetection_.detenerBusquedaGanador();
    salidaTimer_.stop();
    // Chosen by what is known now; a payout message that arrives later lengthens it in
    // consultarPagosDelSorteo.
    segundosSalida_ = pagos_.hayMensaje() ? kSegundosSalidaConMensaje : kSegundosSalida;
    rebuild();
    salidaTimer_.start();
}

void IncubadoraState::salidaTick() {
    --segundosSalida_;
    rebuild();
    if (segundosSalida_ >= 1) {
        return;
    }
    salidaTimer_.stop();
    // Kept last: it leaves the screen, so no member is used after it.
    view_.volverAlNido();
}

// ---- Payouts ----

QCoro::Task<> IncubadoraState::consultarPagosDelSorteo(QString ganador, quint64 bloque) {
    if (pagosConsultados_ || !contract_) {
        co_return;
    }
    // Set before the wait, so a second winner report starts no second query; a failed query is not
    // repeated either.
    pagosConsultados_ = true;
    const auto alive = lifetime_.guard();
    DrawPayouts::Request request{args_.nidoId, args_.canastaId, args_.playerAddress, ganador,
                                 bloque};
    DrawPayouts::Context context{*contract_,
                                 ethClient_,
                                 dependencies_.sleep,
                                 dependencies_.timings.retryPause,
                                 dependencies_.timings.requestLimit,
                                 kMaxLogSpan};
    try {
        const PagosDelSorteo pagos =
            co_await DrawPayouts::consultar(std::move(request), std::move(context));
        if (!alive) {
            co_return;
        }
        pagos_ = pagos;
        // A message found during the exit countdown stays readable for the longer countdown.
        if (pagos_.hayMensaje() && segundosSalida_ > 0) {
            segundosSalida_ = kSegundosSalidaConMensaje;
        }
        rebuild();
        if (const std::optional<PayoutMessage> message = payoutMessage(pagos_)) {
            view_.avisarFinDelSorteo(message->title, message->text);
        }
    } catch (...) {
        // A failure leaves pagos_ as it was: the winner and the exit go on without a payout
        // message.
        if (alive) {
            diagnostic(QStringLiteral("No se pudieron consultar los pagos del sorteo: ") +
                       failureText(std::current_exception()));
        }
    }
}

} // namespace cascalux::incubadora
