// A draw followed again after the app was closed, on the devnet (nest 1, basket 9): while the
// app is closed the player's round is drawn, the basket filled again and drawn again; the draw
// kept in the preferences leads the incubator to the player's own round's winner, and is
// forgotten once that winner is on screen.
#include "app/assets/app_assets.h"
#include "app/game/draw_record.h"
#include "cascalux/build_settings.h"
#include "devnet_draw.h"
#include "task_runner.h"

#include <QtTest>

using namespace cascalux;
using namespace cascalux::incubadora;
using namespace cascalux::incubadora::testing;
using chain::testing::runTask;

namespace {

constexpr int kNido = 1;
constexpr int kCanasta = 9;

} // namespace

class IncubadoraResumeDevnetTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() {
        client_ = devnetClient();
        runTask(settleBasket(*client_, kNido, kCanasta));
    }

    void aResumedDrawFindsThePlayersOwnRound() {
        const quint64 entry = runTask(client_->blockNumber());
        QVERIFY(fillBasket(kNido, kCanasta, 9));
        const QString player = runTask(basketPlayers(*client_, kNido, kCanasta)).last();
        const game::GameContract contract(
            app::readAppAsset(QStringLiteral("assets/contract_abi.json")),
            build_settings::contractAddress());
        const BigInt numero = runTask(contract.numeroDeJugador(*client_, player, kNido, kCanasta));
        const auto preferences = std::make_shared<store::MemoryPreferences>();
        const auto follow = [&](IncubadoraHarness& h) {
            useDevnet(h);
            h.dependencies.preferences = preferences;
            h.args.nidoId = kNido;
            h.args.canastaId = kCanasta;
            h.args.numeroJugador = numero.convert_to<qint64>();
            h.args.bloqueEntrada = entry;
            h.args.playerAddress = player;
        };
        {
            // The player follows the draw, then closes the app before the basket is full.
            IncubadoraHarness h;
            follow(h);
            h.start();
            QTRY_VERIFY_WITH_TIMEOUT(h.state->pollingActivo(), 20000);
        }
        QVERIFY(fillBasket(kNido, kCanasta, 10));
        const std::optional<DrawnWinner> own = drawBasket(kNido, kCanasta);
        QVERIFY(fillBasket(kNido, kCanasta, 10));
        const std::optional<DrawnWinner> next = drawBasket(kNido, kCanasta);
        QVERIFY(own && next);
        if (own->address == next->address && own->numero == next->numero) {
            QSKIP("both rounds drew the same player with the same number");
        }

        // The app again: the kept draw, opened as the nest screen's card opens it.
        const QList<game::DrawInProgress> kept =
            game::DrawRecord(preferences).draws(build_settings::contractAddress());
        QCOMPARE(kept.size(), 1);
        QCOMPARE(kept.first().playerAddress, player);
        IncubadoraHarness h;
        follow(h);
        h.args = IncubadoraArgs{h.args.rpcUrl,
                                kept.first().contract,
                                h.args.abiJson,
                                kept.first().nido,
                                kept.first().canasta,
                                kept.first().numeroJugador,
                                kept.first().bloqueEntrada,
                                kept.first().playerAddress};
        h.start();
        QTRY_VERIFY_WITH_TIMEOUT(h.state->mostrarGanador(), 60000);
        QCOMPARE(h.state->direccionGanador(), own->address);
        QCOMPARE(h.state->numeroGanador(), own->numero);
        QVERIFY(game::DrawRecord(preferences).draws(build_settings::contractAddress()).isEmpty());
        QTRY_COMPARE_WITH_TIMEOUT(h.view.salidas, 1, 30000);
    }

private:
    std::shared_ptr<chain::ChainClient> client_;
};

QTEST_GUILESS_MAIN(IncubadoraResumeDevnetTest)
#include "incubadora_resume_devnet_test.moc"
