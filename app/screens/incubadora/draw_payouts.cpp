/*
 * Reads the failed payments and then the refunds logged in the block of the winner's declaration,
 * and reduces both lists to what concerns the player. consultar makes the two reads through
 * eventLogs and passes the lists to evaluar, which works on its arguments alone. A read that fails
 * for good ends consultar before evaluar runs.
 */
#include "app/screens/incubadora/draw_payouts.h"

#include "app/screens/incubadora/call_with_retry.h"
#include "app/screens/incubadora/draw_log_query.h"
#include "app/screens/incubadora/draw_logs.h"

namespace cascalux::incubadora {

namespace {

// The event's logs of the draw's range, each query tried twice.
QCoro::Task<QList<chain::Log>> eventLogs(const DrawPayouts::Request& request,
                                         const DrawPayouts::Context& context, QString topic0) {
    // The filter names only the contract and the event; the nest and the basket are matched later,
    // in evaluar.
    const chain::LogFilter filter{context.contract.address(), topic0, {}, {}, {}};
    // Each attempt locks the weak pointer anew. If the screen went during the pause, drawLogs gets
    // a null client and throws Closed.
    QList<chain::Log> logs = co_await callWithRetry(context.sleep, context.retryPause, [&] {
        return drawLogs(context.client.lock().get(), filter, request.bloqueGanador,
                        request.bloqueGanador, context.maxLogSpan, {}, context.requestLimit);
    });
    // A node may answer with logs of other contracts or events.
    logs.removeIf([&topic0, &context](const chain::Log& log) {
        return !esEvento(log, topic0) || !esDelContrato(log, context.contract.address());
    });
    co_return logs;
}

} // namespace

// Both parameters are taken by value: they live in this coroutine's frame across the awaits, while
// eventLogs holds references to them.
QCoro::Task<PagosDelSorteo> DrawPayouts::consultar(Request request, Context context) {
    const QString pagoFallido = context.contract.pagoFallidoTopic();
    const QList<chain::Log> pagosFallidos = co_await eventLogs(request, context, pagoFallido);
    const QString reembolsado = context.contract.reembolsadoTopic();
    const QList<chain::Log> reembolsos = co_await eventLogs(request, context, reembolsado);
    co_return evaluar(request, pagosFallidos, reembolsos);
}

PagosDelSorteo DrawPayouts::evaluar(const Request& request, const QList<chain::Log>& pagosFallidos,
                                    const QList<chain::Log>& reembolsos) {
    // direccionDeTopic gives lower case, so both addresses must be lowered for the comparisons
    // below to match.
    const QString jugador = request.playerAddress.toLower();
    const QString ganador = request.ganador.toLower();
    PagosDelSorteo pagos;
    pagos.soyGanador = ganador == jugador;
    for (const chain::Log& log : pagosFallidos) {
        if (!esDeMiCanasta(log, request.nido, request.canasta)) {
            continue;
        }
        const QString destinatario = direccionDeTopic(log.topics.at(3));
        // One log sets both flags when the player is the winner. Flags once set stay set, whatever
        // later logs say.
        pagos.pagoGanadorFallido = pagos.pagoGanadorFallido || destinatario == ganador;
        pagos.miPagoFallido = pagos.miPagoFallido || destinatario == jugador;
    }
    for (const chain::Log& log : reembolsos) {
        if (esDeMiCanasta(log, request.nido, request.canasta) &&
            direccionDeTopic(log.topics.at(3)) == jugador) {
            // Refunds of 10^16 and 2·10^16 wei add up to 3·10^16. Without one the value stays
            // absent rather than 0, which hayMensaje depends on.
            pagos.reembolsoRecibido = pagos.reembolsoRecibido.value_or(Wei(0)) + numeroDeDatos(log);
        }
    }
    return pagos;
}

} // namespace cascalux::incubadora
