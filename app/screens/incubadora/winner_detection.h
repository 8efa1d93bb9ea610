#pragma once

#include "app/game/lifetime.h"
#include "app/screens/incubadora/draw_logs.h"
#include "platform/chain/log.h"
#include "platform/chain/log_subscription_handle.h"

#include <QCoro/QCoroTask>
#include <QTimer>
#include <optional>
#include <vector>

namespace cascalux::incubadora {

class IncubadoraState;

// Finds the winner of the player's draw in the contract's GanadorDeclarado events: the first
// declaration for the basket after the player's entry block (a basket drawn again declares
// other rounds' winners later). Two ways lead to it: a search of past logs, oldest blocks first,
// that starts with the screen and repeats while no winner is known, and a live subscription
// kept until the winner is known. A declaration that the subscription delivers is registered
// only once a search has answered: an earlier one, declared before the subscription began (a
// draw followed again after the app was closed), is the player's.
class WinnerDetection {
public:
    WinnerDetection(IncubadoraState& state, game::Lifetime::Guard screenShown);

    // Subscribes to the event from the node's current block on.
    void listenEvents();
    // One search now, then one each fallback wait while none finds the winner.
    void iniciarBusqueda();
    // Arms a search one fallback wait from now, unless one is already on its way or armed.
    void iniciarRespaldoBusquedaGanador();
    // Disarms the searches to come; one already on its way registers nothing once the state
    // says it is over.
    void detenerBusquedaGanador();
    // Cancels the subscriptions, which removes their filters from the node (already done when
    // the client was closed first).
    void soltarSuscripciones();

private:
    MiSorteo miSorteo() const;
    void alRecibirLog(const chain::Log& log, const QString& topic0);
    bool busquedaTerminada() const;
    QCoro::Task<> ejecutarBusquedaRespaldo();
    // True when it registered a winner; every failure ends it with false.
    QCoro::Task<bool> buscarGanadorDeclarado();

    IncubadoraState& state_;
    game::Lifetime::Guard screenShown_;
    QTimer inicioRespaldoTimer_;
    QTimer respaldoTimer_;
    bool buscando_ = false;
    // The first declaration the subscription delivered, waiting for a search to answer.
    std::optional<GanadorLeido> candidato_;
    std::vector<chain::LogSubscriptionHandle> suscripciones_;
};

} // namespace cascalux::incubadora
