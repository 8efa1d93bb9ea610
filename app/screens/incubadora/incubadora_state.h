#pragma once

#include "app/game/game_contract.h"
#include "app/game/lifetime.h"
#include "app/screens/incubadora/draw_payouts.h"
#include "app/screens/incubadora/incubadora_args.h"
#include "app/screens/incubadora/incubadora_dependencies.h"
#include "app/screens/incubadora/incubadora_view.h"
#include "app/screens/incubadora/winner_detection.h"
#include "platform/chain/poller.h"

#include <QObject>
#include <QTimer>
#include <chrono>
#include <memory>
#include <optional>

namespace cascalux::incubadora {

using chain::BigInt;

// The incubator's fields and its draw timeline: participant polling until the basket is full,
// two phases of 60 seconds, the wait for the winner, the winner view and the exit countdown,
// after which the view is asked for a new nest screen. Every change of what the view shows
// emits changed() once. Nothing runs once the destructor has begun: it stops every timer, lets
// the chain client go (which removes its log filter) and drops late replies.
class IncubadoraState : public QObject {
    Q_OBJECT

public:
    IncubadoraState(IncubadoraArgs args, IncubadoraView& view, IncubadoraDependencies dependencies,
                    QObject* parent = nullptr);
    ~IncubadoraState() override;

    // Start-up: the stored overlay choice, the chain client, the contract, then the first
    // participant read, the polling and the winner subscription.
    void start();

    const IncubadoraArgs& args() const { return args_; }
    qint64 miNumero() const { return miNumero_; }
    std::chrono::seconds tiempoRestante() const { return tiempoRestante_; }
    const BigInt& participantes() const { return participantes_; }
    int segundosProximaActualizacion() const { return segundosProximaActualizacion_; }
    int segundosSalida() const { return segundosSalida_; }
    bool mostrarMensaje() const { return mostrarMensaje_; }
    bool noMostrarMarcado() const { return noMostrarMarcado_; }
    const QString& direccionGanador() const { return direccionGanador_; }
    const BigInt& numeroGanador() const { return numeroGanador_; }
    bool mostrarGanador() const { return mostrarGanador_; }
    bool sorteoIniciado() const { return sorteoIniciado_; }
    bool pollingActivo() const { return pollingActivo_; }
    // A poll's read is on its way (a slow node may keep it past its period).
    bool consultandoParticipantes() const { return consultandoParticipantes_; }
    bool faseEnviandoHuevos() const { return faseEnviandoHuevos_; }
    bool faseAbriendoHuevo() const { return faseAbriendoHuevo_; }
    bool limpiando() const { return limpiando_; }
    bool temporizadoresFinalizados() const { return temporizadoresFinalizados_; }
    bool ganadorRecibido() const { return ganadorRecibido_; }
    bool pagosConsultados() const { return pagosConsultados_; }
    // pagoGanadorFallido, soyGanador, miPagoFallido and reembolsoRecibido.
    const PagosDelSorteo& pagos() const { return pagos_; }
    // A winner is registered with a number above 0 and an address.
    bool ganadorCompleto() const;

    // What the winner detection shares.
    const std::shared_ptr<chain::ChainClient>& ethClient() const { return ethClient_; }
    const std::optional<game::GameContract>& contract() const { return contract_; }
    const IncubadoraTimings& timings() const { return dependencies_.timings; }

    // The overlay's "No volver a mostrar" box: only the field changes.
    void setNoMostrarMarcado(bool marcado);
    // The overlay's "Entendido": stores the box's choice, then hides the overlay if the screen
    // is still there. A failed write keeps the overlay shown, says so, and the next "Entendido"
    // tries again.
    QCoro::Task<> entendido();

    // Records the winner and starts the payout query; shows the winner at once when both phases
    // are over, else at their end. A winner declared while the basket seemed to be filling
    // starts the phases: the basket was full (it may have been refilled since). Ignored once
    // clean-up has begun.
    void registrarGanador(const QString& direccion, const BigInt& numero, quint64 bloque);

signals:
    void changed();

private:
    // Gathers the rebuilds of one step (a tick, a reply, a registration) into one changed().
    class ChangeBatch {
    public:
        explicit ChangeBatch(IncubadoraState& state);
        ~ChangeBatch();
        ChangeBatch(const ChangeBatch&) = delete;
        ChangeBatch& operator=(const ChangeBatch&) = delete;

    private:
        IncubadoraState& state_;
    };

    // Emits changed() now, or at the end of the step's batch.
    void rebuild();

    void cargarPreferenciaMensaje();
    // Writes the choice, true or false alike; throws when the store cannot take it.
    QCoro::Task<> guardarPreferenciaMensaje(bool noMostrar);
    bool initContract();
    // Keeps the draw for the nest screen to offer again until its winner has been shown.
    void guardarSorteoEnCurso();
    void olvidarSorteoEnCurso();
    QCoro::Task<> continuarInicio();

    // Participants.
    QCoro::Task<> actualizarContadorParticipantes();
    QCoro::Task<> consultaPeriodica();
    // jugadoresEnCanasta with its retry; nothing when both attempts failed.
    QCoro::Task<std::optional<BigInt>> leerParticipantes();
    void aplicarParticipantes(const BigInt& participantes);
    bool consultaVigente() const;
    void iniciarPollingParticipantes();
    void detenerPollingParticipantes();
    void iniciarContadorVisualPolling();
    void reiniciarContadorVisualPolling();
    void contadorVisualTick();

    // Phases, winner and clean-up.
    void iniciarFaseEnviandoHuevos();
    void iniciarFaseAbriendoHuevo();
    void faseTick();
    void finalizarTemporizadores();
    void mostrarGanadorYLimpiar();
    void iniciarLimpieza();
    void salidaTick();

    QCoro::Task<> consultarPagosDelSorteo(QString ganador, quint64 bloque);

    // Ended first thing in the destructor, checked after every wait.
    game::Lifetime lifetime_;
    IncubadoraArgs args_;
    IncubadoraView& view_;
    IncubadoraDependencies dependencies_;
    int openBatches_ = 0;
    bool rebuildPending_ = false;

    std::shared_ptr<chain::ChainClient> ethClient_;
    std::optional<game::GameContract> contract_;
    qint64 miNumero_ = 0;
    std::chrono::seconds tiempoRestante_{kSegundosFase};
    BigInt participantes_ = 0;
    int segundosProximaActualizacion_ = kSegundosEntreConsultas;
    int segundosSalida_ = kSegundosSalida;
    bool mostrarMensaje_ = true;
    bool noMostrarMarcado_ = false;
    QString direccionGanador_;
    BigInt numeroGanador_ = 0;
    bool mostrarGanador_ = false;
    bool sorteoIniciado_ = false;
    bool pollingActivo_ = false;
    bool consultandoParticipantes_ = false;
    bool faseEnviandoHuevos_ = false;
    bool faseAbriendoHuevo_ = false;
    bool limpiando_ = false;
    bool temporizadoresFinalizados_ = false;
    bool ganadorRecibido_ = false;
    bool pagosConsultados_ = false;
    PagosDelSorteo pagos_;

    QTimer faseTimer_;
    QTimer salidaTimer_;
    chain::Poller* pollingTimer_;
    QTimer contadorVisualTimer_;
    WinnerDetection winnerDetection_;
};

} // namespace cascalux::incubadora
