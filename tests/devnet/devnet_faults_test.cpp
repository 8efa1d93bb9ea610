// The faults of the devnet's HTTPS front (scripts/devnet fault), as the client's chain stack
// meets them: each plays on its own URL path only and goes away with clear().
#include "cascalux/build_settings.h"
#include "devnet_faults.h"
#include "platform/chain/get_logs_chunked.h"
#include "platform/chain/http_transport.h"
#include "task_runner.h"

#include <QCoroTask>
#include <QJsonArray>
#include <QJsonObject>
#include <QtTest>
#include <optional>

using namespace cascalux;
using chain::testing::failureOf;
using chain::testing::runTask;
using game::testing::DevnetFaults;

namespace {

const QString plainUrl = DevnetFaults::frontUrl();

// Each request sent once: what the front does is seen as Qt's transport meets it, without the
// app's retries on top (they have tests of their own).
std::shared_ptr<chain::ChainClient> clientAt(const QString& url) {
    chain::HttpTransportOptions options;
    options.extraCaFile = build_settings::extraCaFile();
    return std::make_shared<chain::ChainClient>(
        std::make_shared<chain::HttpTransport>(QUrl(url), options));
}

// The form JSON-RPC uses for quantities, without leading zeros: 255 becomes 0xff and 0 becomes
// 0x0.
QString hex(quint64 number) {
    return QStringLiteral("0x") + QString::number(number, 16);
}

// Both ends are inclusive, so the range covers to - from + 1 blocks. The outer array is the
// request's parameter list with the filter as its one entry.
QJsonArray logRange(quint64 from, quint64 to) {
    return {QJsonObject{{"fromBlock", hex(from)}, {"toBlock", hex(to)}}};
}

// The false asks for transaction hashes instead of full transactions; only the block's own hash is
// used here.
QString blockHash(chain::ChainClient& client, quint64 number) {
    const QJsonValue block =
        runTask(client.request(QStringLiteral("eth_getBlockByNumber"), {hex(number), false}));
    return block[QStringLiteral("hash")].toString();
}

} // namespace

// The cases share one running devnet whose chain keeps growing, so block heights are read at run
// time and not written down. Each case makes its own DevnetFaults and compares a client on the
// faulty path with one on the plain path.
class DevnetFaultsTest : public QObject {
    Q_OBJECT

private slots:
    void logRangeLimitRefusesWiderRangesOnItsPathOnly() {
        DevnetFaults faults;
        // With at least 12 blocks mined, latest - 10 cannot wrap around below zero in the unsigned
        // arithmetic further down.
        QVERIFY(game::testing::mineOnDevnet(12));
        QVERIFY(faults.limitLogRange(10));
        const auto faulty = clientAt(faults.url());
        const auto plain = clientAt(plainUrl);
        const quint64 latest = runTask(plain->blockNumber());
        const QString getLogs = QStringLiteral("eth_getLogs");

        // From latest - 10 to latest is 11 blocks, one more than the limit.
        const auto refusal = failureOf(faulty->request(getLogs, logRange(latest - 10, latest)));
        QVERIFY(refusal);
        QCOMPARE(refusal->code(), -32005);
        QCOMPARE(refusal->message(), QStringLiteral("limit exceeded"));
        QVERIFY(chain::isRangeRefusal(*refusal));
        // "latest" counts as the chain's height.
        QVERIFY(failureOf(faulty->request(getLogs, {QJsonObject{{"fromBlock", hex(0)}}})));

        // Exactly 10 blocks, the widest range still answered.
        QVERIFY(!failureOf(faulty->request(getLogs, logRange(latest - 9, latest))));
        QVERIFY(!failureOf(plain->request(getLogs, logRange(0, latest))));
        QVERIFY(!failureOf(
            clientAt(plainUrl + QStringLiteral("/other/"))->request(getLogs, logRange(0, latest))));

        // The chunked walk halves its way through the refusals to the chain's first block.
        chain::LogFilter nobody;
        nobody.address = QStringLiteral("0x") + QString(40, QLatin1Char('0'));
        nobody.topic0 = QStringLiteral("0x") + QString(64, QLatin1Char('0'));
        quint64 covered = 0;
        // The starting chunk of 5000 blocks is far above the limit of 10, so on a chain longer
        // than that the walk has to shrink its chunks. The callback overwrites covered instead of
        // adding to it, because the number it receives is a running total.
        runTask(chain::getLogsChunked(*faulty, nobody, 0, latest, 5000,
                                      [&](quint64 blocks, const QList<chain::Log>&) {
                                          covered = blocks;
                                          return true;
                                      }));
        // Block 0 counts too: a chain at height 12 has 13 blocks.
        QCOMPARE(covered, latest + 1);

        QVERIFY(faults.clear());
        // The same client and path now answer the full range, so the earlier refusals came from
        // the fault.
        QVERIFY(!failureOf(faulty->request(getLogs, logRange(0, latest))));
    }

    void droppedReplyLosesTheAnswerNotTheCall() {
        DevnetFaults faults;
        const auto plain = clientAt(plainUrl);
        QVERIFY(faults.dropReplies(QStringLiteral("anvil_mine")));
        // Read over the plain path before the call, to tell afterwards whether the mining took
        // place.
        const quint64 before = runTask(plain->blockNumber());

        const auto faulty = clientAt(faults.url());
        const auto lost = failureOf(faulty->request(QStringLiteral("anvil_mine"), {hex(1)}));
        QVERIFY(lost);
        QCOMPARE(lost->kind(), chain::ChainError::Kind::ConnectionClosed);
        // The call was carried out although its answer was lost. The height may rise by more than
        // one, since Qt sends the lost POST again and each send can mine a block.
        QVERIFY(runTask(plain->blockNumber()) > before);
        // Other methods on the same path are answered.
        QVERIFY(!failureOf(faulty->blockNumber()));

        QVERIFY(faults.clear());
        QVERIFY(!failureOf(faulty->request(QStringLiteral("anvil_mine"), {hex(1)})));
    }

    void countedDropsEndByThemselves_data() {
        QTest::addColumn<int>("count");
        QTest::addColumn<bool>("lost");
        // Qt sends a POST whose connection closed before the answer again, three times.
        QTest::newRow("fewer than Qt's sends: answered")
            << DevnetFaults::kSendsOfALostPost - 1 << false;
        QTest::newRow("as many as Qt's sends: lost") << DevnetFaults::kSendsOfALostPost << true;
    }

    // One request uses up one drop for each send. With one drop fewer than Qt's sends, the last
    // send is answered and the caller notices nothing; with as many drops as sends, the request
    // fails.
    void countedDropsEndByThemselves() {
        QFETCH(int, count);
        QFETCH(bool, lost);
        DevnetFaults faults;
        QVERIFY(faults.dropReplies(QStringLiteral("eth_blockNumber"), count));
        const auto faulty = clientAt(faults.url());
        QCOMPARE(failureOf(faulty->blockNumber()).has_value(), lost);
        // In both rows the drops are spent by now, so this succeeds without a clear().
        QVERIFY(!failureOf(faulty->blockNumber()));
    }

    void filterChanges_data() {
        QTest::addColumn<bool>("held");
        QTest::newRow("held: they come after the clear") << true;
        QTest::newRow("lost: they never come") << false;
    }

    void filterChanges() {
        QFETCH(bool, held);
        DevnetFaults faults;
        const auto faulty = clientAt(faults.url());
        const auto plain = clientAt(plainUrl);
        // The filter must exist before the block is mined, because a filter reports only blocks
        // that arrive after it was made. It is also made before the fault is switched on.
        const QString filter =
            runTask(faulty->request(QStringLiteral("eth_newBlockFilter"), {})).toString();
        QVERIFY(held ? faults.holdFilterChanges() : faults.loseFilterChanges());
        const quint64 before = runTask(plain->blockNumber());
        QVERIFY(game::testing::mineOnDevnet(1));
        // The hash is fetched over the plain path, so the fault has no part in the expected value.
        const QString mined = blockHash(*plain, before + 1);

        // Each poll returns what is new since the previous one, so the order of the two calls
        // below matters.
        const auto changes = [&] {
            return runTask(faulty->request(QStringLiteral("eth_getFilterChanges"), {filter}))
                .toArray();
        };
        QCOMPARE(changes(), QJsonArray());
        QVERIFY(faults.clear());
        // Looks for the one mined block instead of comparing the whole list, so further blocks
        // would not disturb the result.
        QCOMPARE(changes().contains(mined), held);
    }
};

QTEST_GUILESS_MAIN(DevnetFaultsTest)
#include "devnet_faults_test.moc"
