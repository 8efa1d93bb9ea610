// Winner detection against our contract on the devnet (nest 3, baskets 8 and 9): the live
// filter's declaration taken only once a search can answer (it could be a later round's), and
// the fallback search alone on a node that refuses filters and wide block ranges, which must
// take the first declaration of the player's basket after the entry block and skip another
// basket's and later rounds'.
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

    void theLiveFiltersDeclarationWaitsForTheSearch() {
        QVERIFY(fillBasket(3, 8, 9));
        IncubadoraHarness h;
        const std::shared_ptr<NodeFront> front = useDevnet(h);
        // Like the official BSC endpoints for a while: eth_getLogs refused, even for one block.
        bool refuseLogs = true;
        int refused = 0;
        front->intercept = [&refuseLogs, &refused](
                               const QJsonObject& request) -> std::optional<NodeFront::Answer> {
            if (!refuseLogs || methodOf(request) != QLatin1String("eth_getLogs")) {
                return std::nullopt;
            }
            ++refused;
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
        // The filter has the declaration; with no search answering, it is not taken alone.
        const int polls = int(front->methods.count(QStringLiteral("eth_getFilterChanges")));
        QTRY_VERIFY_WITH_TIMEOUT(
            front->methods.count(QStringLiteral("eth_getFilterChanges")) >= polls + 3, 20000);
        const int refusedAfterDraw = refused;
        QTRY_VERIFY_WITH_TIMEOUT(refused >= refusedAfterDraw + 2, 20000);
        QVERIFY(!h.state->ganadorRecibido());

        refuseLogs = false;
        QTRY_VERIFY_WITH_TIMEOUT(h.state->ganadorRecibido(), 30000);
        QCOMPARE(h.state->direccionGanador(), drawn->address);
        QCOMPARE(h.state->numeroGanador(), drawn->numero);
        QTRY_COMPARE_WITH_TIMEOUT(h.view.salidas, 1, 30000);

        // Leaving removes the filter from the node.
        h.state.reset();
        QTRY_VERIFY(front->methods.contains(QStringLiteral("eth_uninstallFilter")));
    }

    void theFallbackSearchAloneFindsThePlayersOwnRound() {
        const quint64 start = runTask(client_->blockNumber());
        QVERIFY(fillBasket(3, 8, 10));
        const QStringList firstRound = runTask(basketPlayers(*client_, 3, 8));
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
        h.args.playerAddress = firstRound.at(3);
        h.start();
        QTRY_VERIFY_WITH_TIMEOUT(h.state->ganadorRecibido(), 30000);
        QCOMPARE(h.state->direccionGanador(), first->address);
        QCOMPARE(h.state->numeroGanador(), first->numero);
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
