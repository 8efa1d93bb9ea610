#pragma once

#include <QList>
#include <QString>
#include <chrono>
#include <functional>

class QWidget;

namespace cascalux::incubadora {

class IncubadoraState;

// What the blocks need besides the state.
struct IncubadoraBlockActions {
    // The phase animation for an asset path, as a 300 x 300 widget.
    std::function<QWidget*(const QString& assetPath)> animacion;
    // "Mostrar información importante".
    std::function<void()> mostrarInformacion;
};

// The incubator's list, top to bottom, for the state: the main block, the draw's status, the
// payout panel, then the player's card with the footer or the winner card with the clean-up.
QList<QWidget*> buildIncubadoraBlocks(const IncubadoraState& state,
                                      const IncubadoraBlockActions& actions);

// The main block: the running phase with its time, the thanks, the participants or the wait
// for the winner's event.
QWidget* buildMainBlock(const IncubadoraState& state, const IncubadoraBlockActions& actions);
// The draw's status while it runs: the winner once known, else the wait for it.
QWidget* buildEstadoGanador(const IncubadoraState& state);
// The payout panel, or nullptr when the payouts give no message.
QWidget* buildMensajePagos(const IncubadoraState& state);
// "🎯 TU NÚMERO" over the player's egg card.
QWidget* buildMiHuevo(const IncubadoraState& state);
// "🏆 GANADOR" over the winner card.
QWidget* buildGanadorDestacado(const IncubadoraState& state);
// The clean-up block with the exit countdown.
QWidget* buildLimpiandoIncubadora(const IncubadoraState& state);

// The animation of the running phase: the egg opening in the second, the incubator otherwise.
QString animacionDeFase(const IncubadoraState& state);
// Minutes and seconds, two digits each: 01:00 down to 00:01. Hours are not shown.
QString formatDurationHMS(std::chrono::seconds duration);

} // namespace cascalux::incubadora
