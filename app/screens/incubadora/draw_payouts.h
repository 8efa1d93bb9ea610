#pragma once

#include "app/game/game_contract.h"
#include "platform/chain/chain_client.h"
#include "platform/chain/sleep.h"

#include <QCoro/QCoroTask>
#include <QString>
#include <chrono>
#include <memory>
#include <optional>

namespace cascalux::incubadora {

using chain::Wei;

// What the draw's payout events say about the player.
struct PagosDelSorteo {
    bool pagoGanadorFallido = false;      // a PagoFallido of the basket names the winner
    bool soyGanador = false;              // the winner is the player
    bool miPagoFallido = false;           // a PagoFallido of the basket names the player
    std::optional<Wei> reembolsoRecibido; // the refunds of the basket to the player, summed

    // True when a payout message applies.
    bool hayMensaje() const {
        return pagoGanadorFallido || miPagoFallido || reembolsoRecibido.has_value();
    }
};

// Reads the PagoFallido and Reembolsado events of one draw and works out what concerns the
// player. The events are looked for in the block of the winner's declaration.
class DrawPayouts {
public:
    struct Request {
        int nido = 0;
        int canasta = 0;
        QString playerAddress;
        QString ganador;
        quint64 bloqueGanador = 0;
    };

    struct Context {
        game::GameContract contract;
        // The screen's client; gone once the screen is, which ends the query with Closed.
        std::weak_ptr<chain::ChainClient> client;
        chain::Sleep sleep;
        std::chrono::milliseconds retryPause;
        std::chrono::milliseconds requestLimit;
        quint64 maxLogSpan = 0;
    };

    // Both queries, one after the other, each with one retry. Throws on the second failure of a
    // query and on a log of the basket that cannot be read.
    static QCoro::Task<PagosDelSorteo> consultar(Request request, Context context);

    // The result for the logs of both events.
    static PagosDelSorteo evaluar(const Request& request, const QList<chain::Log>& pagosFallidos,
                                  const QList<chain::Log>& reembolsos);
};

} // namespace cascalux::incubadora
