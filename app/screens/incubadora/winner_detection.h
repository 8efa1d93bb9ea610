#pragma once

#include "app/game/lifetime.h"
#include "platform/chain/log.h"
#include "platform/chain/log_subscription_handle.h"

#include <QCoro/QCoroTask>
#include <QTimer>
#include <vector>

namespace cascalux::incubadora {

class IncubadoraState;

// Finds the winner of the player's basket in the contract's GanadorDeclarado events, two ways:
// a live subscription kept for the screen's whole life, and a search of past logs that starts
// with the first phase and repeats while no winner is known, for nodes whose filters stay
// silent. Whichever finds a winner first registers it with the state.
class WinnerDetection {
public:
    WinnerDetection(IncubadoraState& state, game::Lifetime::Guard screenShown);

    // Subscribes to the event from the node's current block on.
    void listenEvents();
    // Arms the first search, one fallback wait from now.
    void iniciarRespaldoBusquedaGanador();
    // Disarms the searches to come; one already on its way registers nothing once the state
    // says it is over.
    void detenerBusquedaGanador();
    // Let go of the subscriptions (the client has already removed their filters when closed).
    void soltarSuscripciones();

private:
    void alRecibirLog(const chain::Log& log, const QString& topic0);
    bool busquedaTerminada() const;
    QCoro::Task<> ejecutarBusquedaRespaldo();
    // True when it registered a winner; every failure ends it with false.
    QCoro::Task<bool> buscarGanadorDeclarado();

    IncubadoraState& state_;
    game::Lifetime::Guard screenShown_;
    QTimer inicioRespaldoTimer_;
    QTimer respaldoTimer_;
    std::vector<chain::LogSubscriptionHandle> suscripciones_;
};

} // namespace cascalux::incubadora
