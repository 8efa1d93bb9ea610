// The game contract's typed reads against our contract on the devnet, through the app's chain
// client factory (HTTPS with the devnet's certificate authority).
#include "app/assets/app_assets.h"
#include "app/game/chain_client_factory.h"
#include "app/game/game_contract.h"
#include "cascalux/build_settings.h"

#include <QCoroTask>
#include <QtTest>

using namespace cascalux;
using namespace cascalux::game;

// These reads need a running devnet that has the contract deployed at the address from the build
// settings.
class GameContractDevnetTest : public QObject {
    Q_OBJECT

private slots:
    void readsAreTyped() {
        const auto client = appChainClientFactory()(build_settings::builtInRpcEndpoints().first());
        const GameContract game =
            GameContract(app::readAppAsset(QStringLiteral("assets/contract_abi.json")),
                         build_settings::contractAddress());
        // Prices are compared to the wei as decimal strings. Nest 1 costs 10^16 and nest 3 three
        // times that, both above 2^53, where a double no longer holds every integer.
        QCOMPARE(QCoro::waitFor(game.precioNido(*client, 1)), Wei("10000000000000000"));
        QCOMPARE(QCoro::waitFor(game.precioNido(*client, 3)), Wei("30000000000000000"));
        QCOMPARE(QCoro::waitFor(game.hashesUsados(*client, QByteArray(32, '\x5a'))), false);

        // The basket's fill isn't fixed, so 0 to 10 players pass and the list must then agree with
        // the count. These are two separate calls, so a player entering between them would fail
        // the comparison.
        const BigInt count = QCoro::waitFor(game.jugadoresEnCanasta(*client, 3, 7));
        QVERIFY(count >= 0 && count <= 10);
        const QStringList jugadores = QCoro::waitFor(game.obtenerJugadores(*client, 3, 7));
        QCOMPARE(BigInt(jugadores.size()), count);

        const QString stranger = QStringLiteral("0x00000000000000000000000000000000000000aa");
        // An account that isn't in the basket reads as number 0, not as an error.
        QCOMPARE(QCoro::waitFor(game.numeroDeJugador(*client, stranger, 3, 7)), BigInt(0));
        QCOMPARE(QCoro::waitFor(game.obtenerNonce(*client, stranger)), BigInt(0));
    }
};

QTEST_GUILESS_MAIN(GameContractDevnetTest)
#include "game_contract_devnet_test.moc"
