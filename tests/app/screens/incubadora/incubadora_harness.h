/*
 * Runs an IncubadoraState against a fake node, with preferences in memory, shortened waits and
 * retry pauses that are noted down. A test creates the harness, adjusts its node, dependencies or
 * arguments, and calls start(), which builds the state from them. From then on each changed()
 * appends a Snapshot of the state's getters and the view's exit count, so the test can look back
 * at the order in which things happened.
 */
#pragma once

#include "app/assets/app_assets.h"
#include "app/screens/incubadora/incubadora_state.h"
#include "fake_draw_node.h"
#include "platform/store/memory_preferences.h"

#include <QCoroTimer>
#include <QList>
#include <memory>

namespace cascalux::incubadora::testing {

using namespace std::chrono_literals;

inline const QString kPlayer = QStringLiteral("0x00000000000000000000000000000000000000a1");
inline const QString kOtherPlayer = QStringLiteral("0x00000000000000000000000000000000000000b2");

// Waits short enough for a whole draw to run in well under a second.
inline IncubadoraTimings fastTimings() {
    // Fields not set below keep the defaults of IncubadoraTimings.
    IncubadoraTimings timings;
    timings.tick = 2ms;
    timings.pollPeriod = 400ms;
    timings.fallbackWait = 5ms;
    timings.filterPoll = 5ms;
    timings.requestLimit = 5s;
    return timings;
}

// The list is taken as a shared pointer by value, so the suspended coroutine keeps it alive even
// if the harness goes first.
inline QCoro::Task<> recordPause(std::shared_ptr<QList<std::chrono::milliseconds>> pauses,
                                 std::chrono::milliseconds pause) {
    pauses->append(pause);
    // A real, very short timer, so that the retry goes on from the event loop instead of within
    // the same call.
    co_await QCoro::sleepFor(1ms);
}

// Records when the state asked to leave, and its notices.
class FakeIncubadoraView : public IncubadoraView {
public:
    void volverAlNido() override { ++salidas; }
    void showNotice(const QString& text) override { notices.append(text); }
    void avisarFinDelSorteo(const QString& titulo, const QString& texto) override {
        avisos.append(titulo + QLatin1Char('\n') + texto);
    }
    int salidas = 0;
    QStringList notices;
    // Each end of the draw told: its title, a line break and its text.
    QStringList avisos;
};

// What the view shows after one changed().
struct Snapshot {
    BigInt participantes;
    bool pollingActivo = false;
    int segundosProximaActualizacion = 0;
    bool sorteoIniciado = false;
    bool faseEnviandoHuevos = false;
    bool faseAbriendoHuevo = false;
    // The bare count of the state's duration, in that duration's own unit.
    qint64 tiempoRestante = 0;
    bool temporizadoresFinalizados = false;
    bool ganadorRecibido = false;
    bool mostrarGanador = false;
    bool limpiando = false;
    int segundosSalida = 0;
    // Read from the view, not the state, so that leaving can be placed among the state's changes.
    int salidas = 0;
};

// An incubator state for nest 3, basket 8 on a fake node, recording every change.
struct IncubadoraHarness {
    IncubadoraHarness() {
        // The factory keeps a pointer to this harness, which must therefore stay where it was
        // built.
        dependencies.chainFactory = [this](const QString& url) {
            clientUrls.append(url);
            return std::make_shared<chain::ChainClient>(node);
        };
        dependencies.preferences = preferences;
        dependencies.timings = fastTimings();
        // The retry's pause is only recorded: the attempts follow each other at once.
        dependencies.sleep = [pauses = pauses](std::chrono::milliseconds pause) {
            return recordPause(pauses, pause);
        };
        args.rpcUrl = QStringLiteral("https://node.example");
        args.contractAddress = kContractAddress;
        args.abiJson = app::readAppAsset(QStringLiteral("assets/contract_abi.json"));
        args.nidoId = 3;
        args.canastaId = 8;
        args.numeroJugador = 42;
        // Below the fake node's default latest block of 100, so a log in block 60 lies between the
        // entry and the head of the chain.
        args.bloqueEntrada = 50;
        args.playerAddress = kPlayer;
    }

    IncubadoraState& start() {
        state = std::make_unique<IncubadoraState>(args, view, dependencies);
        // Connected before the state starts, so that its first changes are recorded too. With the
        // state as context, the connection ends when the state does.
        QObject::connect(state.get(), &IncubadoraState::changed, state.get(),
                         [this] { snapshots.append(snapshot()); });
        state->start();
        return *state;
    }

    // Needs a state, so start() must have run. The values are matched to Snapshot's fields by
    // position: a new field has to go in the same place in both lists.
    Snapshot snapshot() const {
        const IncubadoraState& s = *state;
        return Snapshot{s.participantes(),
                        s.pollingActivo(),
                        s.segundosProximaActualizacion(),
                        s.sorteoIniciado(),
                        s.faseEnviandoHuevos(),
                        s.faseAbriendoHuevo(),
                        s.tiempoRestante().count(),
                        s.temporizadoresFinalizados(),
                        s.ganadorRecibido(),
                        s.mostrarGanador(),
                        s.limpiando(),
                        s.segundosSalida(),
                        view.salidas};
    }

    // The index of the first snapshot for which the condition holds, or -1.
    template <typename Condition> qsizetype firstWhere(Condition condition) const {
        // Comparing two results tells which condition held first. What was true only between two
        // changed() signals is not found.
        for (qsizetype i = 0; i < snapshots.size(); ++i) {
            if (condition(snapshots.at(i))) {
                return i;
            }
        }
        return -1;
    }

    std::shared_ptr<FakeDrawNode> node = std::make_shared<FakeDrawNode>();
    std::shared_ptr<store::MemoryPreferences> preferences =
        std::make_shared<store::MemoryPreferences>();
    std::shared_ptr<QList<std::chrono::milliseconds>> pauses =
        std::make_shared<QList<std::chrono::milliseconds>>();
    QStringList clientUrls;
    FakeIncubadoraView view;
    IncubadoraDependencies dependencies;
    IncubadoraArgs args;
    // Declared after the view, dependencies and arguments it is built from, so it is destroyed
    // before them.
    std::unique_ptr<IncubadoraState> state;
    QList<Snapshot> snapshots;
};

} // namespace cascalux::incubadora::testing
