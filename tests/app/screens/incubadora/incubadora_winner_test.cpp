// Winner detection on a fake node: the match rule on both paths (live filter and fallback
// search), the first declaration after the entry block in ranges of at most 5000 blocks, a
// filter's declaration weighed against the search, and late search replies.
#include "incubadora_harness.h"

#include <QtTest>

using namespace cascalux;
using namespace cascalux::incubadora;
using namespace cascalux::incubadora::testing;
using namespace std::chrono_literals;

namespace {

const QString kWinner = QStringLiteral("0x00000000000000000000000000000000000000c3");
const QString kOtherWinner = QStringLiteral("0x00000000000000000000000000000000000000d4");

bool isGetLogs(const QJsonObject& request) {
    return request.value(QLatin1String("method")) == QLatin1String("eth_getLogs");
}

} // namespace

Q_DECLARE_METATYPE(cascalux::chain::Log)

class IncubadoraWinnerTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { qRegisterMetaType<chain::Log>(); }

    void logsOfOtherDrawsAreIgnored_data() {
        QTest::addColumn<chain::Log>("decoy");
        const FakeDrawNode node;
        chain::Log anotherContract = node.ganadorLog(3, 8, kOtherWinner, 5, 60);
        anotherContract.address = QStringLiteral("0x5fbdb2315678afecb367f032d93f642f64180aa3");
        QTest::newRow("another contract, from a node that ignores the address") << anotherContract;
        QTest::newRow("an earlier round, before the entry block")
            << node.ganadorLog(3, 8, kOtherWinner, 5, 49);
        QTest::newRow("an earlier round, mined just before the entry in its block")
            << node.ganadorLog(3, 8, kOtherWinner, 5, 50);
        QTest::newRow("not in a block") << node.ganadorLog(3, 8, kOtherWinner, 5, std::nullopt);
        QTest::newRow("another basket of the nest") << node.ganadorLog(3, 9, kOtherWinner, 5, 60);
        QTest::newRow("the same basket of another nest")
            << node.ganadorLog(2, 8, kOtherWinner, 5, 60);
        QTest::newRow("number zero") << node.ganadorLog(3, 8, kOtherWinner, 0, 60);
        chain::Log threeTopics = node.ganadorLog(3, 8, kOtherWinner, 5, 60);
        threeTopics.topics.removeLast();
        QTest::newRow("three topics") << threeTopics;
        chain::Log noNumber = node.ganadorLog(3, 8, kOtherWinner, 5, 60);
        noNumber.data = QStringLiteral("0x");
        QTest::newRow("no number") << noNumber;
        // Only a confused filter hands it over; an honest search never sees it.
        QTest::newRow("another event")
            << node.drawLog(node.contract().reembolsadoTopic(), 3, 8, kOtherWinner, 5, 60);
    }

    void logsOfOtherDrawsAreIgnored() {
        QFETCH(chain::Log, decoy);
        IncubadoraHarness h;
        h.node->participantes = {10};
        h.node->honoursAddress = false;
        h.node->logs = {decoy};
        h.node->filterLogs = {decoy};
        h.start();
        const QString topic = h.node->contract().ganadorDeclaradoTopic();
        QTRY_VERIFY_WITH_TIMEOUT(h.node->queriesFor(topic).size() >= 3 && h.node->filterPolls >= 3,
                                 10000);
        QVERIFY(!h.state->ganadorRecibido());
        QVERIFY(h.state->direccionGanador().isEmpty());

        // The basket's own declaration, before the decoy, is still found by the next search.
        h.node->logs.append(h.node->ganadorLog(3, 8, kWinner, 17, 55));
        QTRY_VERIFY_WITH_TIMEOUT(h.state->ganadorRecibido(), 10000);
        QCOMPARE(h.state->direccionGanador(), kWinner);
        QCOMPARE(h.state->numeroGanador(), BigInt(17));
    }

    void searchTakesTheFirstDeclarationAfterTheEntryBlock_data() {
        QTest::addColumn<quint64>("maxRange");
        QTest::newRow("a node that takes 5000 blocks") << quint64(0);
        QTest::newRow("a node that refuses more than 1000 blocks") << quint64(1000);
    }

    // The basket was drawn before the player entered, then for the player, then again: only the
    // second declaration is the player's draw's.
    void searchTakesTheFirstDeclarationAfterTheEntryBlock() {
        QFETCH(quint64, maxRange);
        IncubadoraHarness h;
        h.args.bloqueEntrada = 1000;
        h.node->participantes = {10};
        h.node->latestBlock = 22000;
        h.node->maxRange = maxRange;
        h.node->logs = {
            h.node->ganadorLog(3, 8, kOtherWinner, 5, 100),
            h.node->ganadorLog(3, 9, kOtherWinner, 23, 2000),
            h.node->ganadorLog(3, 8, kOtherWinner, 0, 2500),
            h.node->ganadorLog(3, 8, kWinner, 17, 7000),
            h.node->ganadorLog(3, 8, kOtherWinner, 31, 7001),
            h.node->ganadorLog(3, 8, kOtherWinner, 44, 15000),
        };
        h.start();
        QTRY_VERIFY_WITH_TIMEOUT(h.state->ganadorRecibido(), 10000);
        QCOMPARE(h.state->direccionGanador(), kWinner);
        QCOMPARE(h.state->numeroGanador(), BigInt(17));

        // One search, oldest blocks first from the block after the entry's (a refused range is
        // asked again, smaller), never more than 5000 blocks at once, and none beyond the range
        // that held the declaration.
        const QList<QJsonObject> queries =
            h.node->queriesFor(h.node->contract().ganadorDeclaradoTopic());
        QVERIFY(!queries.isEmpty());
        QCOMPARE(rangeOf(queries.first()).first, quint64(1001));
        quint64 previousFrom = 1001;
        quint64 highest = 0;
        for (const QJsonObject& query : queries) {
            const auto [from, to] = rangeOf(query);
            QVERIFY(to - from + 1 <= kMaxLogSpan);
            QVERIFY(from >= previousFrom);
            previousFrom = from;
            highest = qMax(highest, to);
        }
        QVERIFY(highest >= 7000);
        QVERIFY(highest < 15000);
    }

    // What the live filter delivers may be a later round's declaration (a draw followed again
    // after the app was closed): it stands only once a search has found no earlier one.
    void aFilteredDeclarationWaitsForTheSearch_data() {
        QTest::addColumn<bool>("searchAnswers");
        QTest::addColumn<bool>("earlierDeclaration");
        QTest::addColumn<QString>("winner");
        QTest::newRow("an earlier declaration found: the player's round")
            << true << true << kWinner;
        QTest::newRow("none earlier: the filter's declaration") << true << false << kOtherWinner;
        QTest::newRow("the search refused: nothing yet") << false << true << QString();
    }
    void aFilteredDeclarationWaitsForTheSearch() {
        QFETCH(bool, searchAnswers);
        QFETCH(bool, earlierDeclaration);
        QFETCH(QString, winner);
        IncubadoraHarness h;
        h.args.bloqueEntrada = 1000;
        h.node->participantes = {0};
        h.node->latestBlock = 9000;
        const QString topic = h.node->contract().ganadorDeclaradoTopic();
        if (!searchAnswers) {
            h.node->failingTopics = {topic};
        }
        if (earlierDeclaration) {
            h.node->logs = {h.node->ganadorLog(3, 8, kWinner, 17, 3000)};
        }
        h.node->filterLogs = {h.node->ganadorLog(3, 8, kOtherWinner, 5, 8999)};
        h.start();
        if (winner.isEmpty()) {
            QTRY_VERIFY_WITH_TIMEOUT(
                h.node->filterPolls >= 3 && h.node->queriesFor(topic).size() >= 3, 10000);
            QVERIFY(!h.state->ganadorRecibido());
            QVERIFY(!h.state->sorteoIniciado());
            return;
        }
        QTRY_VERIFY_WITH_TIMEOUT(h.state->ganadorRecibido(), 10000);
        QCOMPARE(h.state->direccionGanador(), winner);
        // The basket reads empty, refilling: the declaration says it was full, so the phases run.
        QVERIFY(h.state->sorteoIniciado());
    }

    // Once the winner is registered, by either path, the node's filter is removed and polled
    // no more.
    void theWinnerEndsTheFilter_data() {
        QTest::addColumn<bool>("byTheFilter");
        QTest::newRow("found by the search") << false;
        QTest::newRow("delivered by the filter") << true;
    }
    void theWinnerEndsTheFilter() {
        QFETCH(bool, byTheFilter);
        IncubadoraHarness h;
        h.dependencies.timings.tick = 50ms;
        h.node->participantes = {10};
        // The first search waits until the filter is being polled.
        h.node->hold = isGetLogs;
        h.start();
        QTRY_VERIFY_WITH_TIMEOUT(h.node->filterPolls >= 2 && h.node->holding == 1, 10000);
        const chain::Log declaration = h.node->ganadorLog(3, 8, kWinner, 17, 60);
        (byTheFilter ? h.node->filterLogs : h.node->logs) = {declaration};
        h.node->hold = nullptr;
        h.node->release();
        QTRY_VERIFY_WITH_TIMEOUT(h.state->ganadorRecibido(), 10000);
        QTRY_COMPARE(h.node->methods.count(QStringLiteral("eth_uninstallFilter")), 1);
        const int polls = h.node->filterPolls;
        // Many filter-poll periods (5 ms each) later, still within the phases.
        QTest::qWait(100);
        QVERIFY(!h.state->limpiando());
        QCOMPARE(h.node->filterPolls, polls);
    }

    // The search on its way when the filter delivers a declaration decides: the declaration
    // waits for it, and stands when it finds none earlier. (Clean-up comes only from a search's
    // end, so no search is on its way after it.)
    void aFilteredDeclarationWaitsForTheSearchOnItsWay() {
        IncubadoraHarness h;
        h.node->participantes = {10};
        const QString topic = h.node->contract().ganadorDeclaradoTopic();
        h.node->hold = [topic](const QJsonObject& request) {
            return isGetLogs(request) && filterTopic0(request) == topic;
        };
        h.start();
        QTRY_COMPARE_WITH_TIMEOUT(h.node->holding, 1, 10000);
        h.node->filterLogs = {h.node->ganadorLog(3, 8, kWinner, 17, 60)};
        const int polls = h.node->filterPolls;
        QTRY_VERIFY_WITH_TIMEOUT(h.node->filterPolls >= polls + 3, 10000);
        QVERIFY(!h.state->ganadorRecibido());
        QCOMPARE(h.node->holding, 1);

        h.node->release();
        QTRY_VERIFY_WITH_TIMEOUT(h.state->ganadorRecibido(), 10000);
        QCOMPARE(h.state->direccionGanador(), kWinner);
        QCOMPARE(h.state->numeroGanador(), BigInt(17));
    }
};

QTEST_GUILESS_MAIN(IncubadoraWinnerTest)
#include "incubadora_winner_test.moc"
