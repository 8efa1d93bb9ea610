// Requests a public node turns away for a passing reason are asked again under the retry
// policy; what is not safe to ask twice, and failures that persist, reach the caller as before.
#include "fault_server.h"
#include "platform/chain/chain_error.h"
#include "platform/chain/http_transport.h"
#include "platform/chain/json_rpc_client.h"
#include "platform/chain/retry_policy.h"
#include "scripted_transport.h"
#include "task_runner.h"

#include <QJsonArray>
#include <QTest>
#include <memory>

using namespace cascalux::chain;
using namespace cascalux::chain::testing;
using namespace std::chrono_literals;

namespace {

using Pauses = QList<std::chrono::milliseconds>;

} // namespace

// Lets QVariant carry Pauses, as addColumn and QFETCH need. The macro has to stand in the global
// namespace, which is why the unnamed namespace is closed before it and opened again after.
Q_DECLARE_METATYPE(Pauses)

namespace {

// One scripted answer by its name: "ok", "429", "429 after 5" (Retry-After: 5 s), "reset",
// "timeout", "closed", "refused", "rpc".
ScriptedTransport::Answer answerNamed(const QString& name, const QJsonObject& request) {
    // A name that matches none of the branches, "rpc" among them, ends as the JSON-RPC error at
    // the bottom, so a misspelt name in a script gives that error too.
    if (name == "ok") {
        return resultReply(request, QStringLiteral("0x1"));
    }
    // A 429 is handed over as an ordinary HTTP response and not as a ChainError, so it is the
    // client that has to turn it into a failure.
    if (name.startsWith("429")) {
        HttpResponse response{429, "rate limited"};
        if (name.contains("after")) {
            // Fields are split at spaces and counted from 0, so field 2 of "429 after 5" is "5",
            // giving 5 s. "429 after 0" sets a zero wait, which is not the same as leaving
            // retryAfter unset.
            response.retryAfter = std::chrono::seconds(name.section(' ', 2).toInt());
        }
        return response;
    }
    if (name == "reset") {
        return ChainError::connectionClosed(false);
    }
    if (name == "timeout") {
        return ChainError::timeout(1000ms);
    }
    if (name == "closed") {
        return ChainError::closed();
    }
    if (name == "refused") {
        return ChainError::socket(QStringLiteral("Connection refused"));
    }
    return errorReply(request, -32000, QStringLiteral("header not found"));
}

// A node answering in the order of the script, then "ok" for ever; the pauses are recorded.
struct RetryingNode {
    // The script lambda reads transport through this when a request arrives, by which time it is
    // assigned. The node must not be copied or moved afterwards, since the lambda keeps the old
    // address.
    explicit RetryingNode(const QStringList& script) {
        transport = std::make_shared<ScriptedTransport>([this, script](const QJsonObject& request) {
            // The request is recorded before the script runs, so the count less one is its index.
            // With the script {"429"}, the first send has index 0 and gets the 429; the second has
            // index 1, past the end, and gets "ok".
            const qsizetype sent = transport->requests.size() - 1;
            return answerNamed(sent < script.size() ? script.at(sent) : "ok", request);
        });
        RetryPolicy policy;
        // Captures a copy of the shared pointer, so the policy and the node append to and read one
        // list. The member's own initialiser has run before this constructor body, so the pointer
        // is already set.
        policy.sleep = [pauses = pauses](std::chrono::milliseconds pause) -> QCoro::Task<> {
            pauses->append(pause);
            co_return;
        };
        // Nothing but the sleep was replaced, so the numbers of sends and the pauses that the
        // tests expect are the defaults of RetryPolicy.
        client = std::make_unique<JsonRpcClient>(transport, policy);
    }

    // The error text of the request, or "ok".
    QString outcome(const QString& method, TimeLimit limit = {}) {
        // An error reaches the caller here only after the client has given up on repeats, so the
        // text is that of the final failure. Exceptions other than ChainError pass through and
        // fail the test.
        try {
            runTask(client->request(method, QJsonArray(), limit));
            return QStringLiteral("ok");
        } catch (const ChainError& error) {
            return error.text();
        }
    }

    std::shared_ptr<ScriptedTransport> transport;
    std::shared_ptr<Pauses> pauses = std::make_shared<Pauses>();
    std::unique_ptr<JsonRpcClient> client;
};

// Made with the same factories as the errors themselves, so the tables compare the kind of failure
// and do not break when its wording changes.
const QString kTooMany = ChainError::tooManyRequests().text();
const QString kReset = ChainError::connectionClosed(false).text();

} // namespace

class RequestRetryTest : public QObject {
    Q_OBJECT

private slots:
    // sends counts the first attempt as well, so each row has one pause fewer than it has sends. A
    // row with one send expects no pause at all.
    void repeatsWhatIsSafeToRepeat_data() {
        QTest::addColumn<QString>("method");
        QTest::addColumn<QStringList>("script");
        QTest::addColumn<int>("sends");
        QTest::addColumn<Pauses>("pauses");
        QTest::addColumn<QString>("outcome");

        QTest::newRow("429 then an answer")
            << "eth_call" << QStringList{"429"} << 2 << Pauses{200ms} << "ok";
        QTest::newRow("reset then an answer")
            << "eth_blockNumber" << QStringList{"reset"} << 2 << Pauses{200ms} << "ok";
        QTest::newRow("time-out then an answer")
            << "eth_getBalance" << QStringList{"timeout"} << 2 << Pauses{200ms} << "ok";
        // The pause doubles from one repeat to the next: 200 ms after the first failure, 400 ms
        // after the second.
        QTest::newRow("two failures, longer pause")
            << "eth_getTransactionReceipt" << QStringList{"429", "reset"} << 3
            << Pauses{200ms, 400ms} << "ok";
        // The script holds four failures but three sends are expected, so it is the policy's limit
        // that stops the client and not the end of the script.
        QTest::newRow("persistent 429: the text of today")
            << "eth_call" << QStringList{"429", "429", "429", "429"} << 3 << Pauses{200ms, 400ms}
            << kTooMany;
        // A fourth send would run past this script and be answered "ok", so the expected error
        // text also shows that there was none.
        QTest::newRow("persistent reset: the text of today")
            << "eth_getLogs" << QStringList{"reset", "reset", "reset"} << 3 << Pauses{200ms, 400ms}
            << kReset;
        // The server's 1 s takes the place of the policy's first pause of 200 ms.
        QTest::newRow("Retry-After honoured")
            << "eth_call" << QStringList{"429 after 1"} << 2 << Pauses{1000ms} << "ok";
        // The 30 s asked for is cut to 1000 ms, so a server cannot hold the caller up for as long
        // as it likes.
        QTest::newRow("Retry-After capped")
            << "eth_call" << QStringList{"429 after 30"} << 2 << Pauses{1000ms} << "ok";
        QTest::newRow("Retry-After 0: the policy's pause")
            << "eth_call" << QStringList{"429 after 0"} << 2 << Pauses{200ms} << "ok";
        // Sending a raw transaction is left out of the repeats whatever the failure: the next rows
        // check a reset and a time-out, after which the node may already have taken the
        // transaction.
        QTest::newRow("send: 429 never repeated")
            << "eth_sendRawTransaction" << QStringList{"429"} << 1 << Pauses{} << kTooMany;
        QTest::newRow("send: reset never repeated")
            << "eth_sendRawTransaction" << QStringList{"reset"} << 1 << Pauses{} << kReset;
        QTest::newRow("send: time-out never repeated")
            << "eth_sendRawTransaction" << QStringList{"timeout"} << 1 << Pauses{}
            << ChainError::timeout(1000ms).text();
        // A 429 means the node turned the request away, so no filter was made and asking again is
        // harmless. After a reset, as in the next row, the filter may exist already.
        QTest::newRow("new filter: 429 repeated")
            << "eth_newFilter" << QStringList{"429"} << 2 << Pauses{200ms} << "ok";
        QTest::newRow("new filter: reset not repeated (a second filter)")
            << "eth_newFilter" << QStringList{"reset"} << 1 << Pauses{} << kReset;
        // Removing a filter twice leaves the node in the same state as removing it once, so a lost
        // reply does no harm.
        QTest::newRow("filter removal: reset repeated")
            << "eth_uninstallFilter" << QStringList{"reset"} << 2 << Pauses{200ms} << "ok";
        QTest::newRow("closed client never repeated")
            << "eth_call" << QStringList{"closed"} << 1 << Pauses{} << ChainError::closed().text();
        QTest::newRow("refused connection not repeated")
            << "eth_chainId" << QStringList{"refused"} << 1 << Pauses{}
            << "SocketException: Connection refused";
        // This failure comes in a reply with HTTP status 200: the node has answered, so there is
        // nothing to repeat.
        QTest::newRow("JSON-RPC error not repeated")
            << "eth_call" << QStringList{"rpc"} << 1 << Pauses{}
            << "RPC error -32000: header not found";
    }
    void repeatsWhatIsSafeToRepeat() {
        QFETCH(QString, method);
        QFETCH(QStringList, script);
        QFETCH(int, sends);
        QFETCH(Pauses, pauses);
        QFETCH(QString, outcome);
        RetryingNode node(script);

        QCOMPARE(node.outcome(method), outcome);
        QCOMPARE(node.transport->methods(), QStringList(sends, method));
        QCOMPARE(*node.pauses, pauses);
        // The same request again: same body, same id.
        for (const QJsonObject& request : node.transport->requests) {
            // Compares whole JSON objects, so a fresh id on a repeat would fail here.
            QCOMPARE(request, node.transport->requests.first());
        }
    }

    // The caller's time limit bounds the whole request: a repeat goes out with what is left of
    // it, and none when the pause would use it up.
    void theTimeLimitBoundsTheRepeats() {
        // 5000 ms leaves ample room for the 200 ms pause, so the repeat goes out.
        RetryingNode roomy({"reset"});
        QCOMPARE(roomy.outcome("eth_call", 5000ms), QStringLiteral("ok"));
        QCOMPARE(roomy.transport->limits.size(), 2);
        const TimeLimit first = roomy.transport->limits.first();
        const TimeLimit repeat = roomy.transport->limits.last();
        QVERIFY(first && *first <= 5000ms && *first > 4000ms);
        // The recorded pause takes no real time, so the two limits may come out equal; the
        // repeat's limit just must not be larger.
        QVERIFY(repeat && *repeat <= *first && *repeat > 0ms);

        // The pause of 200 ms is longer than the 150 ms allowed. The caller gets the reset itself
        // and not a time-out, and no pause is begun.
        RetryingNode tight({"reset"});
        QCOMPARE(tight.outcome("eth_call", 150ms), kReset);
        QCOMPARE(tight.transport->requests.size(), 1);
        QVERIFY(tight.pauses->isEmpty());

        // Without a limit from the caller, neither the first send nor the repeat is given one.
        RetryingNode unbounded({"timeout"});
        QCOMPARE(unbounded.outcome("eth_call"), QStringLiteral("ok"));
        QCOMPARE(unbounded.transport->limits, (QList<TimeLimit>{std::nullopt, std::nullopt}));
    }

    // Over HTTP: the 429's Retry-After reaches the policy, and the request goes again.
    void retryAfterComesThroughTheHttpTransport() {
        // Declared before the server because the handler holds a reference to it and must not
        // outlive it.
        int answered = 0;
        FaultServer server([&answered](const QByteArray&) {
            if (++answered == 1) {
                return FaultServer::httpReply(429, "Too Many Requests", "slow down",
                                              "Retry-After: 1\r\n");
            }
            // The id is fixed at 1 even though this answers the second send, since a repeat
            // carries the id of the first.
            return FaultServer::httpReply(200, "OK", R"({"jsonrpc":"2.0","id":1,"result":"0x2a"})");
        });
        auto pauses = std::make_shared<Pauses>();
        RetryPolicy policy;
        policy.sleep = [pauses](std::chrono::milliseconds pause) -> QCoro::Task<> {
            pauses->append(pause);
            co_return;
        };
        JsonRpcClient client(std::make_shared<HttpTransport>(server.url()), policy);

        const QJsonValue result = runTask(client.request("eth_blockNumber", QJsonArray(), 5s));

        QCOMPARE(result.toString(), QStringLiteral("0x2a"));
        QCOMPARE(server.requestCount(), 2);
        // The header's 1 s arrives as 1000 ms. The pause is recorded and not slept, so it does not
        // eat into the 5 s limit.
        QCOMPARE(*pauses, Pauses{1000ms});
    }

    // Leaving out the policy argument turns repeats off. The script answers 429 each time, so a
    // repeat would show up as a second recorded request.
    void withoutAPolicyEachRequestGoesOnce() {
        auto transport = std::make_shared<ScriptedTransport>(
            [](const QJsonObject& request) { return answerNamed("429", request); });
        JsonRpcClient client(transport);
        QVERIFY_THROWS_EXCEPTION(ChainError, runTask(client.request("eth_call", QJsonArray())));
        QCOMPARE(transport->requests.size(), 1);
    }
};

// Supplies a QCoreApplication, whose event loop serves both the coroutines and the local HTTP
// server.
QTEST_GUILESS_MAIN(RequestRetryTest)
#include "request_retry_test.moc"
