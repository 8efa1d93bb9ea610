// Winner detection against our contract on the devnet (nest 3, baskets 8 and 9): by the live
// filter alone on a node that refuses eth_getLogs, and by the fallback search alone on a node
// that refuses filters and wide block ranges, which must take the newest declaration of the
// player's basket and skip another basket's.
#include "devnet_draw.h"
#include "scripted_transport.h"
#include "task_runner.h"

#include <QtTest>

using namespace cascalux;
using namespace cascalux::incubadora;
using namespace cascalux::incubadora::testing;
using chain::testing::errorReply;
using chain::testing::runTask;
using game::testing::NodeFront;

namespace {

QString methodOf(const QJsonObject& request) {
    return request.value(QLatin1String("method")).toString();
}

NodeFront::Answer refusal(const QJsonObject& request, int code, const QString& message) {
    return std::get<chain::HttpResponse>(errorReply(request, code, message));
}

} // namespace

class IncubadoraWinnerDevnetTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() {
        client_ = devnetClient();
        runTask(settleBasket(*client_, 3, 8));
        runTask(settleBasket(*client_, 3, 9));
    }

    void theLiveFilterAloneFindsTheWinner() {
        QVERIFY(fillBasket(3, 8, 9));
        IncubadoraHarness h;
        const std::shared_ptr<NodeFront> front = useDevnet(h);
        // Like the official BSC endpoints: eth_getLogs refused, even for one block.
        front->intercept = [](const QJsonObject& request) -> std::optional<NodeFront::Answer> {
            if (methodOf(request) != QLatin1String("eth_getLogs")) {
                return std::nullopt;
            }
            return refusal(request, -32005, QStringLiteral("limit exceeded"));
        };
        h.args.canastaId = 8;
        h.args.bloqueEntrada = runTask(client_->blockNumber());
        h.start();
        QTRY_VERIFY_WITH_TIMEOUT(front->methods.contains(QStringLiteral("eth_getFilterChanges")),
                                 20000);
        QCOMPARE(h.state->participantes(), BigInt(9));

        QVERIFY(fillBasket(3, 8, 10));
        QTRY_VERIFY_WITH_TIMEOUT(h.state->sorteoIniciado(), 20000);
        const std::optional<DrawnWinner> drawn = drawBasket(3, 8);
        QVERIFY(drawn);
        QTRY_VERIFY_WITH_TIMEOUT(h.state->ganadorRecibido(), 30000);
        QCOMPARE(h.state->direccionGanador(), drawn->address);
        QCOMPARE(h.state->numeroGanador(), drawn->numero);
        QVERIFY(front->methods.contains(QStringLiteral("eth_getLogs")));
        QTRY_COMPARE_WITH_TIMEOUT(h.view.salidas, 1, 30000);

        // Leaving removes the filter from the node.
        h.state.reset();
        QTRY_VERIFY(front->methods.contains(QStringLiteral("eth_uninstallFilter")));
    }

    void theFallbackSearchAloneFindsTheNewestDeclaration() {
        const quint64 start = runTask(client_->blockNumber());
        QVERIFY(fillBasket(3, 8, 10));
        const std::optional<DrawnWinner> first = drawBasket(3, 8);
        QVERIFY(fillBasket(3, 8, 10));
        const std::optional<DrawnWinner> newest = drawBasket(3, 8);
        QVERIFY(fillBasket(3, 9, 10));
        const std::optional<DrawnWinner> otherBasket = drawBasket(3, 9);
        QVERIFY(first && newest && otherBasket);

        IncubadoraHarness h;
        const std::shared_ptr<NodeFront> front = useDevnet(h);
        // No filters at all, and no more than 20 blocks per eth_getLogs.
        int refusedRanges = 0;
        front->intercept =
            [&refusedRanges](const QJsonObject& request) -> std::optional<NodeFront::Answer> {
            if (methodOf(request) == QLatin1String("eth_newFilter")) {
                return refusal(request, -32601,
                               QStringLiteral("the method eth_newFilter does not exist"));
            }
            if (methodOf(request) != QLatin1String("eth_getLogs")) {
                return std::nullopt;
            }
            const QJsonObject filter =
                request.value(QLatin1String("params")).toArray().at(0).toObject();
            const auto [from, to] = rangeOf(filter);
            if (to - from + 1 <= 20) {
                return std::nullopt;
            }
            ++refusedRanges;
            return refusal(request, -32005, QStringLiteral("block range too large"));
        };
        h.args.canastaId = 8;
        h.args.bloqueEntrada = start;
        h.args.playerAddress = runTask(basketPlayers(*client_, 3, 8)).at(3);
        h.start();
        QTRY_VERIFY_WITH_TIMEOUT(h.state->ganadorRecibido(), 30000);
        QCOMPARE(h.state->direccionGanador(), newest->address);
        QCOMPARE(h.state->numeroGanador(), newest->numero);
        QVERIFY(refusedRanges > 0);
        QVERIFY(!front->methods.contains(QStringLiteral("eth_getFilterChanges")));

        // A prize paid as it should: no message, the short exit countdown.
        QTRY_COMPARE_WITH_TIMEOUT(h.view.salidas, 1, 30000);
        QVERIFY(h.state->pagosConsultados());
        QVERIFY(!h.state->pagos().hayMensaje());
        QCOMPARE(h.snapshots.at(h.firstWhere([](const Snapshot& x) { return x.limpiando; }))
                     .segundosSalida,
                 10);
    }

private:
    std::shared_ptr<chain::ChainClient> client_;
};

QTEST_GUILESS_MAIN(IncubadoraWinnerDevnetTest)
#include "incubadora_winner_devnet_test.moc"
