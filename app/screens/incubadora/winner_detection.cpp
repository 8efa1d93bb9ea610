/*
 * Finds the winner through two sources that meet in one place. Live logs leave a candidate in
 * candidato_ and trigger a search; the search walks past logs, weighs its own find against the
 * candidate and hands the earlier one to the state. buscando_ keeps searches from overlapping, and
 * two one-shot timers bring on the next one. After each wait the code checks that the screen still
 * exists before it touches a member, then that the state still wants a winner.
 */
#include "app/screens/incubadora/winner_detection.h"

#include "app/game/diagnostic.h"
#include "app/screens/incubadora/draw_log_query.h"
#include "app/screens/incubadora/incubadora_state.h"

namespace cascalux::incubadora {

using game::diagnostic;
using game::failureText;

WinnerDetection::WinnerDetection(IncubadoraState& state, game::Lifetime::Guard screenShown)
    : state_(state)
    , screenShown_(std::move(screenShown)) {
    // Single-shot, so a slow search can't pile up timeouts behind it. The timer is also the
    // connection's context, which ends the connection with the timer. Conditions are tested again
    // on firing, as the winner may have arrived since the timer was armed.
    for (QTimer* timer : {&inicioRespaldoTimer_, &respaldoTimer_}) {
        timer->setSingleShot(true);
        QObject::connect(timer, &QTimer::timeout, timer, [this] {
            if (screenShown_ && !busquedaTerminada()) {
                ejecutarBusquedaRespaldo();
            }
        });
    }
}

bool WinnerDetection::busquedaTerminada() const {
    return state_.limpiando() || state_.ganadorRecibido();
}

// Dereferences the contract, so callers need one: buscarGanadorDeclarado tests for it, and
// alRecibirLog runs from a subscription that listenEvents makes only with a contract.
MiSorteo WinnerDetection::miSorteo() const {
    const IncubadoraArgs& args = state_.args();
    return MiSorteo{state_.contract()->address(), args.nidoId, args.canastaId, args.bloqueEntrada};
}

void WinnerDetection::listenEvents() {
    const std::shared_ptr<chain::ChainClient>& client = state_.ethClient();
    const std::optional<game::GameContract>& contract = state_.contract();
    if (!client || !contract) {
        return;
    }
    const QString topic0 = contract->ganadorDeclaradoTopic();
    const chain::LogFilter filter{contract->address(), topic0, {}, {}, {}};
    try {
        suscripciones_.push_back(client->subscribeLogs(
            filter, [this, topic0](const chain::Log& log) { alRecibirLog(log, topic0); },
            [](const chain::ChainError& error) {
                // Only the fallback search is left.
                diagnostic(QStringLiteral("La suscripción al ganador terminó: ") + error.text());
            },
            state_.timings().filterPoll));
    } catch (const chain::ChainError& error) {
        // A failed subscription is reported and goes no further: the searches don't depend on it.
        diagnostic(QStringLiteral("No se pudo suscribir al ganador: ") + error.text());
    }
}

void WinnerDetection::alRecibirLog(const chain::Log& log, const QString& topic0) {
    if (!screenShown_ || busquedaTerminada() || log.topics.isEmpty()) {
        return;
    }
    std::optional<GanadorLeido> ganador;
    try {
        ganador = ganadorDeclarado(log, topic0, miSorteo());
    } catch (const std::exception& error) {
        diagnostic(QStringLiteral("Evento de ganador ilegible: ") +
                   QString::fromUtf8(error.what()));
        // An unreadable log is dropped alone; the subscription stays and later logs are still
        // examined.
        return;
    }
    if (!ganador) {
        return;
    }
    // Keeps the earlier of the stored and the new declaration, so a later round's winner doesn't
    // displace the first.
    candidato_ = elPrimero(candidato_, ganador);
    // A search on its way weighs the candidate when it ends.
    ejecutarBusquedaRespaldo();
}

void WinnerDetection::iniciarBusqueda() {
    ejecutarBusquedaRespaldo();
}

void WinnerDetection::iniciarRespaldoBusquedaGanador() {
    if (busquedaTerminada() || buscando_ || inicioRespaldoTimer_.isActive() ||
        respaldoTimer_.isActive()) {
        return;
    }
    // Reached only with no search running and neither timer armed, so repeated calls don't push
    // the wait back.
    inicioRespaldoTimer_.start(state_.timings().fallbackWait);
}

void WinnerDetection::detenerBusquedaGanador() {
    inicioRespaldoTimer_.stop();
    respaldoTimer_.stop();
}

void WinnerDetection::soltarSuscripciones() {
    suscripciones_.clear();
}

QCoro::Task<> WinnerDetection::ejecutarBusquedaRespaldo() {
    // A copy held in the coroutine's own frame: it can still be read after the wait, when this
    // object may be gone.
    const game::Lifetime::Guard shown = screenShown_;
    if (!shown || busquedaTerminada() || buscando_) {
        co_return;
    }
    // This search takes the place of an armed one, so a leftover timer can't fire while it runs.
    detenerBusquedaGanador();
    buscando_ = true;
    const bool registrado = co_await buscarGanadorDeclarado();
    if (!shown) {
        co_return;
    }
    // Cleared before the tests below, so that a search that found nothing leaves the way open for
    // the next.
    buscando_ = false;
    if (busquedaTerminada() || registrado) {
        co_return;
    }
    // The next search waits for the end of this one, however long the node took.
    respaldoTimer_.start(state_.timings().fallbackWait);
}

QCoro::Task<bool> WinnerDetection::buscarGanadorDeclarado() {
    if (busquedaTerminada() || !state_.contract()) {
        co_return false;
    }
    const game::Lifetime::Guard shown = screenShown_;
    const QString topic0 = state_.contract()->ganadorDeclaradoTopic();
    const chain::LogFilter filter{state_.contract()->address(), topic0, {}, {}, {}};
    const MiSorteo sorteo = miSorteo();
    std::optional<GanadorLeido> ganador;
    // Ranges come oldest first: the first one with a declaration holds the player's.
    const chain::LogRangeHandler buscarEnRango = [&ganador, topic0,
                                                  sorteo](quint64, const QList<chain::Log>& logs) {
        // Written by reference into this coroutine's frame, which outlives the awaited walk. The
        // result is true while nothing is found, so the walk goes on to the next range, and false
        // at the first find.
        ganador = primerGanador(logs, topic0, sorteo);
        return !ganador;
    };
    try {
        // Starts one block after the entry: for an entry in block 100 the first block read is 101.
        co_await drawLogs(state_.ethClient().get(), filter, sorteo.bloqueEntrada + 1, std::nullopt,
                          kMaxLogSpan, buscarEnRango, state_.timings().requestLimit,
                          chain::LogWalk::OldestFirst);
    } catch (...) {
        if (shown) {
            diagnostic(QStringLiteral("Búsqueda del ganador fallida: ") +
                       failureText(std::current_exception()));
        }
        co_return false;
    }
    // The winner may have been registered or clean-up begun during the walk; candidato_ and state_
    // are read only past this test.
    if (!shown || busquedaTerminada()) {
        co_return false;
    }
    // With no declaration up to the node's latest block, the subscription's is the first.
    ganador = elPrimero(ganador, candidato_);
    if (!ganador) {
        co_return false;
    }
    // The true that follows tells ejecutarBusquedaRespaldo not to arm another search.
    state_.registrarGanador(ganador->direccion, ganador->numero, ganador->bloque);
    co_return true;
}

} // namespace cascalux::incubadora
