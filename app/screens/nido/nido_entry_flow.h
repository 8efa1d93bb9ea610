#pragma once

#include "app/game/lifetime.h"
#include "app/screens/nido/nido_view.h"
#include "platform/chain/units.h"

#include <QCoro/QCoroTask>
#include <QString>
#include <chrono>
#include <functional>

namespace cascalux::nido {

class NidoScreenState;

// The waits of a nest button's press besides the payment's own.
struct NidoEntryTimings {
    // Each hashesUsados call of the check.
    std::chrono::milliseconds hashCallLimit{3000};
    // After the check's calls, before its result is kept.
    std::chrono::milliseconds afterHashCheck{3000};
};

// What a press of a nest button runs: the check of the nest's stored hashes, the options dialog,
// then either the enter-hash dialog or the confirmation, the payment with its progress and
// result dialogs, and finally the basket screen. It reads the state and asks the view; after
// every wait it stops quietly when the screen is gone.
class NidoEntryFlow {
public:
    NidoEntryFlow(NidoScreenState& state, NidoView& view, game::Lifetime::Guard screenShown,
                  NidoEntryTimings timings);

    QCoro::Task<> mostrarOpcionesNido(int nido, QString nombre);
    QCoro::Task<> verificarHashesDelNido(int nido);
    QCoro::Task<> mostrarDialogoConfirmarPago(int nido, QString nombre);
    QCoro::Task<> procesarPagoYMostrarHash(int nido, chain::Wei confirmedPrice);
    QCoro::Task<> mostrarDialogoIngresarHash(int nido, QString initial);

private:
    // The nest's hashes that stay: spent and malformed ones dropped, any failed call keeps its.
    QCoro::Task<QStringList> hashesToKeep(QStringList hashes);
    void abrirCanastas(int nido, const QString& paymentHash);

    NidoScreenState& state_;
    NidoView& view_;
    game::Lifetime::Guard screenShown_;
    NidoEntryTimings timings_;
};

} // namespace cascalux::nido
