// Winner detection on a fake node: the match rule on both paths (live filter and fallback
// search), the newest declaration in ranges of at most 5000 blocks, and late search replies.
#include "incubadora_harness.h"

#include <QtTest>

using namespace cascalux;
using namespace cascalux::incubadora;
using namespace cascalux::incubadora::testing;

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
        h.node->logs = {decoy};
        h.node->filterLogs = {decoy};
        h.start();
        const QString topic = h.node->contract().ganadorDeclaradoTopic();
        QTRY_VERIFY_WITH_TIMEOUT(h.node->queriesFor(topic).size() >= 3 && h.node->filterPolls >= 3,
                                 10000);
        QVERIFY(!h.state->ganadorRecibido());
        QVERIFY(h.state->direccionGanador().isEmpty());

        // The basket's own declaration is still found, by the next search.
        h.node->logs.append(h.node->ganadorLog(3, 8, kWinner, 17, 61));
        QTRY_VERIFY_WITH_TIMEOUT(h.state->ganadorRecibido(), 10000);
        QCOMPARE(h.state->direccionGanador(), kWinner);
        QCOMPARE(h.state->numeroGanador(), BigInt(17));
    }

    void searchTakesTheNewestDeclaration_data() {
        QTest::addColumn<quint64>("maxRange");
        QTest::newRow("a node that takes 5000 blocks") << quint64(0);
        QTest::newRow("a node that refuses more than 1000 blocks") << quint64(1000);
    }

    void searchTakesTheNewestDeclaration() {
        QFETCH(quint64, maxRange);
        IncubadoraHarness h;
        h.args.bloqueEntrada = 1;
        h.node->participantes = {10};
        h.node->latestBlock = 12000;
        h.node->maxRange = maxRange;
        h.node->logs = {
            h.node->ganadorLog(3, 8, kOtherWinner, 5, 100),
            h.node->ganadorLog(3, 8, kWinner, 17, 9000),
            h.node->ganadorLog(3, 9, kOtherWinner, 23, 11000),
            h.node->ganadorLog(3, 8, kOtherWinner, 0, 11500),
        };
        h.start();
        QTRY_VERIFY_WITH_TIMEOUT(h.state->ganadorRecibido(), 10000);
        QCOMPARE(h.state->direccionGanador(), kWinner);
        QCOMPARE(h.state->numeroGanador(), BigInt(17));

        // One search, newest blocks first (a refused range is asked again, smaller), never more
        // than 5000 blocks at once, and none below the range that held the declaration.
        const QList<QJsonObject> queries =
            h.node->queriesFor(h.node->contract().ganadorDeclaradoTopic());
        QVERIFY(!queries.isEmpty());
        QCOMPARE(rangeOf(queries.first()).second, quint64(12000));
        quint64 previousTo = 12000;
        quint64 lowest = 12000;
        for (const QJsonObject& query : queries) {
            const auto [from, to] = rangeOf(query);
            QVERIFY(to - from + 1 <= kMaxLogSpan);
            QVERIFY(to <= previousTo);
            previousTo = to;
            lowest = qMin(lowest, from);
        }
        QVERIFY(lowest <= 9000);
        QVERIFY(lowest > 100);
    }

    void aSearchReplyAfterCleanUpRegistersNothing() {
        IncubadoraHarness h;
        h.node->participantes = {10};
        const QString topic = h.node->contract().ganadorDeclaradoTopic();
        h.node->hold = [topic](const QJsonObject& request) {
            return isGetLogs(request) && filterTopic0(request) == topic;
        };
        h.start();
        // The first search waits for the node; meanwhile the filter brings the winner.
        QTRY_COMPARE_WITH_TIMEOUT(h.node->holding, 1, 10000);
        h.node->filterLogs = {h.node->ganadorLog(3, 8, kWinner, 17, 60)};
        QTRY_VERIFY_WITH_TIMEOUT(h.state->limpiando(), 10000);

        h.node->logs = {h.node->ganadorLog(3, 8, kOtherWinner, 5, 61)};
        h.node->release();
        QTRY_COMPARE(h.node->holding, 0);
        QTest::qWait(30);
        QCOMPARE(h.state->direccionGanador(), kWinner);
        QCOMPARE(h.state->numeroGanador(), BigInt(17));
    }
};

QTEST_GUILESS_MAIN(IncubadoraWinnerTest)
#include "incubadora_winner_test.moc"
