#include "app/screens/incubadora/winner_detection.h"

#include "app/game/diagnostic.h"
#include "app/screens/incubadora/draw_log_query.h"
#include "app/screens/incubadora/draw_logs.h"
#include "app/screens/incubadora/incubadora_state.h"

namespace cascalux::incubadora {

using game::diagnostic;
using game::failureText;

WinnerDetection::WinnerDetection(IncubadoraState& state, game::Lifetime::Guard screenShown)
    : state_(state)
    , screenShown_(std::move(screenShown)) {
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
        diagnostic(QStringLiteral("No se pudo suscribir al ganador: ") + error.text());
    }
}

void WinnerDetection::alRecibirLog(const chain::Log& log, const QString& topic0) {
    if (!screenShown_ || state_.limpiando() || log.topics.isEmpty()) {
        return;
    }
    std::optional<GanadorLeido> ganador;
    try {
        ganador = ganadorDeclarado(log, topic0, state_.args().nidoId, state_.args().canastaId);
    } catch (const std::exception& error) {
        diagnostic(QStringLiteral("Evento de ganador ilegible: ") +
                   QString::fromUtf8(error.what()));
        return;
    }
    // A later declaration registers again: the newest one stands.
    if (ganador) {
        state_.registrarGanador(ganador->direccion, ganador->numero, ganador->bloque);
    }
}

void WinnerDetection::iniciarRespaldoBusquedaGanador() {
    detenerBusquedaGanador();
    if (!busquedaTerminada()) {
        inicioRespaldoTimer_.start(state_.timings().fallbackWait);
    }
}

void WinnerDetection::detenerBusquedaGanador() {
    inicioRespaldoTimer_.stop();
    respaldoTimer_.stop();
}

void WinnerDetection::soltarSuscripciones() {
    suscripciones_.clear();
}

QCoro::Task<> WinnerDetection::ejecutarBusquedaRespaldo() {
    const game::Lifetime::Guard shown = screenShown_;
    if (!shown || busquedaTerminada()) {
        co_return;
    }
    const bool registrado = co_await buscarGanadorDeclarado();
    if (!shown || busquedaTerminada() || registrado) {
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
    const int nido = state_.args().nidoId;
    const int canasta = state_.args().canastaId;
    std::optional<GanadorLeido> ganador;
    // Ranges come newest first: the first one with a winner holds the newest declaration.
    const chain::LogRangeHandler buscarEnRango = [&ganador, topic0, nido,
                                                  canasta](quint64, const QList<chain::Log>& logs) {
        ganador = ganadorMasReciente(logs, topic0, nido, canasta);
        return !ganador;
    };
    try {
        co_await drawLogs(state_.ethClient().get(), filter, state_.args().bloqueEntrada,
                          std::nullopt, kMaxLogSpan, buscarEnRango, state_.timings().requestLimit);
    } catch (...) {
        if (shown) {
            diagnostic(QStringLiteral("Búsqueda del ganador fallida: ") +
                       failureText(std::current_exception()));
        }
        co_return false;
    }
    if (!shown || busquedaTerminada() || !ganador) {
        co_return false;
    }
    state_.registrarGanador(ganador->direccion, ganador->numero, ganador->bloque);
    co_return true;
}

} // namespace cascalux::incubadora
