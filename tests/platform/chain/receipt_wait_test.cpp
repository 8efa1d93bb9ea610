/*
 * Drives waitForReceipt against a scripted node and checks how often it asks, how long it pauses
 * and how it ends. A ReceiptNode ties a ScriptedTransport to a ChainClient: a poll goes through
 * the client to the transport, which records it and then takes the next named answer. Pauses go to
 * an injected sleep that notes them without waiting, except in the timeout test, which sleeps for
 * real. Each test builds its own node, so no state passes between tests.
 */
#include "platform/chain/chain_client.h"
#include "platform/chain/chain_error.h"
#include "platform/chain/wait_for_receipt.h"
#include "scripted_transport.h"
#include "task_runner.h"

#include <QJsonArray>
#include <QTest>

using namespace cascalux::chain;
using namespace cascalux::chain::testing;

namespace {

using namespace std::chrono_literals;
using std::chrono::milliseconds;

// 64 hex digits, the length of a 32-byte transaction hash. They are lower-case letters, so an
// upper-cased copy is a different string for the same hash.
const QString hash = "0x" + QString(64, 'a');
constexpr milliseconds interval = 3000ms;
constexpr milliseconds timeout = 30000ms;

// Status 0x0 marks a transaction that failed on chain, so a test that gets this receipt back also
// shows that a failed status does not count as a failed poll.
QJsonObject receiptJson(const QString& transactionHash = hash) {
    return QJsonObject{{"transactionHash", transactionHash},
                       {"status", "0x0"},
                       {"blockNumber", "0x10"},
                       {"logs", QJsonArray{}}};
}

ChainError failureNamed(const QString& name) {
    if (name == "time-out") {
        return ChainError::timeout(3000ms);
    }
    if (name == "error reply") {
        return ChainError::rpc(-32000, "header not found");
    }
    return ChainError::closed();
}

// A node that answers receipt requests from a list, in order; "null" is no receipt yet,
// "receipt" the transaction's receipt, "another receipt" one of another transaction, and any
// other entry fails as failureNamed says. After the list it has no receipt.
struct ReceiptNode {
    // The script captures this, so a node must stay where it was built: a copy or a move would
    // leave the lambda pointing at the old object.
    explicit ReceiptNode(QStringList answers)
        : transport(std::make_shared<ScriptedTransport>())
        , client(transport) {
        transport->setScript(
            [this, answers](const QJsonObject& request) -> ScriptedTransport::Answer {
                // The transport appends a request before it calls the script, so the request being
                // answered is the last one: with one recorded, the index is 1 - 1 = 0, the first
                // answer.
                const qsizetype index = transport->requests.size() - 1;
                const QString answer = index < answers.size() ? answers[index] : "null";
                if (answer == "null") {
                    return resultReply(request, QJsonValue::Null);
                }
                if (answer == "receipt") {
                    return resultReply(request, receiptJson());
                }
                if (answer == "another receipt") {
                    return resultReply(request, receiptJson("0x" + QString(64, 'b')));
                }
                return failureNamed(answer);
            });
    }

    // A pause that takes no time and is noted.
    Sleep recordingSleep() {
        return [this](milliseconds pause) -> QCoro::Task<> {
            pauses.append(pause);
            co_return;
        };
    }

    // Declared before client because members are initialised in this order and client is built
    // from transport.
    std::shared_ptr<ScriptedTransport> transport;
    QList<milliseconds> pauses;
    ChainClient client;
};

} // namespace

class ReceiptWaitTest : public QObject {
    Q_OBJECT

private slots:
    // Asked at once, then once per interval, each request bounded by the time left; the
    // receipt comes back whatever its status.
    void pollsUntilTheReceiptArrives() {
        // Three empty answers and then the receipt: four requests with three pauses between them.
        ReceiptNode node({"null", "null", "null", "receipt"});

        // The hash goes in as 0xAAAA…, with the prefix put back to lower case after toUpper. The
        // request parameters below are compared with the lower-case hash, so the wait has to
        // normalise it before it asks.
        const Receipt receipt =
            runTask(waitForReceipt(node.client, hash.toUpper().replace("0X", "0x"), interval,
                                   timeout, node.recordingSleep()));

        QCOMPARE(receipt.transactionHash, hash);
        QCOMPARE(receipt.status, false);
        QCOMPARE(node.transport->methods(), QStringList(4, "eth_getTransactionReceipt"));
        for (qsizetype i = 0; i < node.transport->requests.size(); ++i) {
            QCOMPARE(node.transport->requests[i]["params"], QJsonArray{hash});
            // limits and requests grow together in the transport, so the same index names one
            // request in both.
            const auto limit = node.transport->limits[i];
            QVERIFY(limit && *limit > 0ms && *limit <= timeout);
        }
        // Exactly three pauses: none before the first request and none after the receipt.
        QCOMPARE(node.pauses, QList<milliseconds>(3, interval));
    }

    // The script is the failure followed by a receipt, so a wait that ends at the failure makes
    // one request and a wait that retries makes two.
    void failedPoll_data() {
        QTest::addColumn<bool>("retried");
        QTest::addColumn<QString>("failure");
        QTest::addColumn<int>("kind"); // the failure's kind; -1 when the receipt arrives
        QTest::addColumn<int>("requests");
        const int receipt = -1;
        QTest::newRow("a time-out ends")
            << false << "time-out" << int(ChainError::Kind::Timeout) << 1;
        QTest::newRow("an error reply ends")
            << false << "error reply" << int(ChainError::Kind::Rpc) << 1;
        QTest::newRow("another transaction's receipt ends")
            << false << "another receipt" << int(ChainError::Kind::BadResponse) << 1;
        QTest::newRow("a time-out is retried") << true << "time-out" << receipt << 2;
        QTest::newRow("an error reply is retried") << true << "error reply" << receipt << 2;
        QTest::newRow("another transaction's receipt is retried")
            << true << "another receipt" << receipt << 2;
        // Retrying is switched on here, yet the closed error must still end the wait after one
        // request.
        QTest::newRow("a closed client is not retried")
            << true << "closed" << int(ChainError::Kind::Closed) << 1;
    }
    void failedPoll() {
        QFETCH(bool, retried);
        QFETCH(QString, failure);
        QFETCH(int, kind);
        QFETCH(int, requests);
        ReceiptNode node({failure, "receipt"});

        const auto error =
            failureOf(waitForReceipt(node.client, hash, interval, timeout, node.recordingSleep(),
                                     retried ? FailedPoll::IsRetried : FailedPoll::EndsTheWait));

        // A null error means the receipt arrived; it maps to the -1 that the table uses for that
        // case.
        QCOMPARE(error ? int(error->kind()) : -1, kind);
        QCOMPARE(node.transport->requests.size(), requests);
    }

    // Without a receipt the wait ends at its timeout, failed requests or not, with a text the
    // failure tables read as a time-out.
    void givesUpAtTheTimeout_data() {
        QTest::addColumn<QString>("answer");
        QTest::newRow("no receipt yet") << "null";
        QTest::newRow("failing requests") << "time-out";
    }
    void givesUpAtTheTimeout() {
        QFETCH(QString, answer);
        // At 5 ms a pause, a 60 ms wait has room for about 12 polls, so 1000 entries cannot run
        // out. If they did, the node would change from failing to "null" halfway through.
        ReceiptNode node(QStringList(1000, answer));
        constexpr milliseconds shortTimeout = 60ms;

        const auto error = failureOf(
            waitForReceipt(node.client, hash, 5ms, shortTimeout, realSleep, FailedPoll::IsRetried));

        QVERIFY(error);
        // A scripted time-out has this kind too, so the kind alone can't tell a poll's failure
        // from the end of the wait; the text below does.
        QCOMPARE(error->kind(), ChainError::Kind::Timeout);
        QCOMPARE(error->text(),
                 QString("TimeoutException: no receipt for %1 within 60 ms").arg(hash));
        // The exact count depends on how the machine schedules the real sleeps, so just a lower
        // bound is checked.
        QVERIFY(node.transport->requests.size() >= 2);
        for (const TimeLimit& limit : node.transport->limits) {
            QVERIFY(limit && *limit <= shortTimeout);
        }
    }

    // A malformed hash is no reason to wait: refused before any request, even when failures
    // are retried.
    void refusesAMalformedHashAtOnce() {
        // With an empty script a request would be answered "null", so a wait that did ask would
        // show up in the recorded requests.
        ReceiptNode node({});
        const auto error = failureOf(waitForReceipt(node.client, "0x12", interval, timeout,
                                                    node.recordingSleep(), FailedPoll::IsRetried));
        QVERIFY(error);
        QCOMPARE(error->kind(), ChainError::Kind::InvalidArgument);
        QVERIFY(node.transport->requests.isEmpty());
    }
};

// Runs the tests under a QCoreApplication, which gives runTask its event loop without a GUI. The
// moc include after it is needed because the Q_OBJECT class is defined in a .cpp file.
QTEST_GUILESS_MAIN(ReceiptWaitTest)
#include "receipt_wait_test.moc"
