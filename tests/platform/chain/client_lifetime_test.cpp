#include "fault_server.h"
#include "platform/chain/chain_client.h"
#include "platform/chain/chain_error.h"
#include "platform/chain/get_logs_chunked.h"
#include "platform/chain/transaction_signer.h"
#include "platform/chain/wait_for_receipt.h"
#include "scripted_transport.h"
#include "task_runner.h"

#include <QJsonArray>
#include <QTest>
#include <QTimer>

using namespace cascalux::chain;
using namespace cascalux::chain::testing;

namespace {

using namespace std::chrono_literals;

const QString hash = "0x" + QString(64, 'a');
const QString address = "0x5fbdb2315678afecb367f032d93f642f64180aa3";
const LogFilter filter{address, hash, {}, {}, {}};
const QString key = "0x4646464646464646464646464646464646464646464646464646464646464646";

LegacyTransaction transfer() {
    LegacyTransaction transaction;
    transaction.to = address;
    transaction.gasPrice = 1'000'000'000;
    transaction.gasLimit = 21'000;
    return transaction;
}

// Runs one of the helpers that wait on a client. The client is used only to start it.
QCoro::Task<> runHelper(QString helper, ChainClient& client) {
    const TransactionSigner signer(cascalux::crypto::PrivateKey::fromHex(key), 56);
    if (helper == "receipt wait") {
        co_await waitForReceipt(client, hash, 10ms, 5s, realSleep, FailedPoll::IsRetried);
    } else if (helper == "chunked logs") {
        co_await getLogsChunked(client, filter, 0, 99, 10);
    } else if (helper == "prepare") {
        co_await signer.prepare(client, transfer());
    } else {
        co_await signer.sendTransaction(client, transfer());
    }
}

// Answers every request the way a chain-56 node with nothing to report does.
ScriptedTransport::Answer quietNode(const QJsonObject& request) {
    const QString method = request["method"].toString();
    if (method == "eth_getLogs") {
        return resultReply(request, QJsonArray{});
    }
    if (method == "eth_getTransactionReceipt") {
        return resultReply(request, QJsonValue::Null);
    }
    return resultReply(request, "0x38");
}

} // namespace

// A flow owns its client through a shared_ptr; when the last owner lets go while a helper waits,
// the helper ends with Closed and touches nothing of the client (run under AddressSanitizer).
class ClientLifetimeTest : public QObject {
    Q_OBJECT

private slots:
    void helpers_data() {
        QTest::addColumn<QString>("helper");
        for (const char* helper : {"receipt wait", "chunked logs", "prepare", "send"}) {
            QTest::newRow(helper) << helper;
        }
    }

    // The client goes while the node answers the helper's first request.
    void helpers() {
        QFETCH(QString, helper);
        auto transport = std::make_shared<ScriptedTransport>();
        auto client = std::make_shared<ChainClient>(transport);
        transport->setScript([&client](const QJsonObject& request) {
            client.reset();
            return quietNode(request);
        });

        const auto error = failureOf(runHelper(helper, *client));

        QVERIFY(!client);
        QVERIFY(error);
        QCOMPARE(error->kind(), ChainError::Kind::Closed);
        QCOMPARE(transport->requests.size(), 1);
    }

    // The client goes while a request is on its way to a node that never answers.
    void requestsOnTheirWay_data() { helpers_data(); }
    void requestsOnTheirWay() {
        QFETCH(QString, helper);
        FaultServer silent(FaultServer::Behaviour::NoAnswer);
        auto client = std::make_shared<ChainClient>(silent.url());
        QTimer::singleShot(100ms, [&client] { client.reset(); });

        const auto error = failureOf(runHelper(helper, *client));

        QVERIFY(error);
        QCOMPARE(error->kind(), ChainError::Kind::Closed);
        QCOMPARE(silent.requestCount(), 1);
    }

    // A screen that ends at once closes its client before the request has left. Qt still starts
    // the aborted request and, when the node refuses it, says a second time that it finished:
    // nothing may still be waiting for that.
    void clientGoneBeforeItsRequestLeaves() {
        for (int round = 0; round < 5; ++round) {
            auto client = std::make_shared<ChainClient>(FaultServer::refusingUrl());
            QCoro::Task<quint64> call = client->blockNumber();
            client.reset();

            const auto error = failureOf(std::move(call));

            QVERIFY(error);
            QCOMPARE(error->kind(), ChainError::Kind::Closed);
        }
        // The refusals of the requests started after their abort arrive here.
        QTest::qWait(500);
    }
};

QTEST_GUILESS_MAIN(ClientLifetimeTest)
#include "client_lifetime_test.moc"
