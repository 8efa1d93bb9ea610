#include "anvil_node.h"
#include "eco_contract.h"
#include "platform/chain/chain_client.h"
#include "platform/chain/chain_error.h"
#include "platform/chain/contract.h"
#include "platform/chain/transaction_signer.h"
#include "platform/crypto/hex.h"
#include "task_runner.h"

#include <QPointer>
#include <QTest>

using namespace cascalux::chain;
using namespace cascalux::chain::testing;

namespace {

using namespace std::chrono_literals;

constexpr auto shortInterval = 50ms;
const QString recipient = "0x000000000000000000000000000000000000dEaD";
const BigInt oneEther("1000000000000000000");

} // namespace

class AnvilTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() {
        QVERIFY2(node_.start(), qPrintable(node_.error()));
        client_ = std::make_unique<ChainClient>(node_.url());
        LegacyTransaction deployment;
        deployment.data = cascalux::crypto::hexToBytes(ecoBytecode);
        const auto receipt = mine(deployment, 1'000'000);
        QCOMPARE(receipt.status, true);
        QVERIFY(!receipt.contractAddress.isEmpty());
        eco_ = std::make_unique<Contract>(ContractAbi::fromJson(ecoAbi), receipt.contractAddress);
    }

    void readsBalancesGasPriceAndBlocks() {
        const Wei balance = runTask(client_->getBalance(AnvilNode::account0Address));
        QVERIFY(balance > 9999 * oneEther && balance < 10000 * oneEther);
        QCOMPARE(runTask(client_->getBalance("0x00000000000000000000000000000000000000aa")), 0);
        QVERIFY(runTask(client_->gasPrice()) > 0);
        QVERIFY(runTask(client_->blockNumber(3000ms)) >= 1);
    }

    void signedTransferIsMinedWithItsReceipt() {
        const Wei value = oneEther * 3 / 2 + 1;
        const BigInt nonceBefore =
            runTask(client_->getTransactionCount(AnvilNode::account0Address));
        const BigInt estimate = runTask(
            client_->estimateGas(AnvilNode::account0Address, recipient, value, QByteArray()));
        QCOMPARE(estimate, 21000);
        LegacyTransaction transfer;
        transfer.to = recipient;
        transfer.value = value;

        const auto receipt = mine(transfer, estimate);

        QCOMPARE(receipt.status, true);
        QVERIFY(receipt.blockNumber > 0u);
        QCOMPARE(runTask(client_->getBalance(recipient)), value);
        QCOMPARE(runTask(client_->getTransactionCount(AnvilNode::account0Address)),
                 nonceBefore + 1);
    }

    void contractReadsDecodeTheirOutputs() {
        const QString text = QStringLiteral("héllo ñandú 🐣");
        const AbiValue::List list{"0x000000000000000000000000000000000000dEaD",
                                  AnvilNode::account0Address};
        const AbiValue::List outputs =
            runTask(eco_->call(*client_, "eco", {41, text, list}, 3000ms));
        QCOMPARE(outputs.size(), 3u);
        QCOMPARE(outputs[0].toInt(), 42);
        QCOMPARE(outputs[1].toText(), text);
        QCOMPARE(outputs[2],
                 AbiValue(AbiValue::List{recipient.toLower(), AnvilNode::account0Address}));
        QCOMPARE(runTask(eco_->call(*client_, "usados", {QByteArray(32, '\x07')}))[0].toBool(),
                 false);
    }

    // The same event reaches us three ways: the filter subscription, eth_getLogs and the receipt.
    void eventsArriveBySubscriptionAndByLogQueries() {
        const QString topic = eco_->eventTopic("Guardado");
        QList<Log> delivered;
        QStringList ends;
        QPointer<LogSubscription> subscription = client_->subscribeLogs(
            eco_->address(), topic, [&](const Log& log) { delivered.append(log); },
            [&](const ChainError& error) { ends.append(error.text()); }, shortInterval);
        QTRY_VERIFY(!subscription->filterId().isEmpty());

        LegacyTransaction save;
        save.to = eco_->address();
        save.data = eco_->encodeCall("guardar", {7, "hola"});
        const auto receipt = mine(save, 100'000);
        QCOMPARE(receipt.status, true);

        QTRY_COMPARE(delivered.size(), 1);
        QVERIFY(ends.isEmpty());
        const DecodedLog event = eco_->decodeLog("Guardado", delivered[0]);
        QCOMPARE(event.value("autor").toText(), AnvilNode::account0Address);
        QCOMPARE(event.value("numero").toInt(), 7);
        QCOMPARE(event.value("texto").toText(), "hola");
        QCOMPARE(delivered[0].blockNumber, receipt.blockNumber);
        QCOMPARE(delivered[0].transactionHash, receipt.transactionHash);

        const auto logs = runTask(
            client_->getLogs(eco_->address(), topic, *receipt.blockNumber, *receipt.blockNumber));
        QCOMPARE(logs.size(), 1);
        QCOMPARE(logs[0].data, delivered[0].data);
        QCOMPARE(logs[0].topics, delivered[0].topics);
        QCOMPARE(receipt.logs.size(), 1);
        QCOMPARE(receipt.logs[0].data, delivered[0].data);

        // Closing removes the node's filter: asked afterwards, the node no longer knows it.
        const QString filterId = subscription->filterId();
        ChainClient closing(node_.url());
        QPointer<LogSubscription> closingSubscription = closing.subscribeLogs(
            eco_->address(), topic, [](const Log&) {}, [](const ChainError&) {}, shortInterval);
        QTRY_VERIFY(!closingSubscription->filterId().isEmpty());
        const QString closedFilter = closingSubscription->filterId();
        closing.close();
        QTest::qWait(200);
        const auto forgotten = failureOf(client_->request("eth_getFilterChanges", {closedFilter}));
        QVERIFY(forgotten);
        QCOMPARE(forgotten->kind(), ChainError::Kind::Rpc);
        // The subscription that stays open is still known.
        runTask(client_->request("eth_getFilterChanges", {filterId}));
        subscription->cancel();
    }

    void revertReasonReachesTheFailureText() {
        const QByteArray paymentHash(32, '\x2a');
        LegacyTransaction use;
        use.to = eco_->address();
        use.data = eco_->encodeCall("usar", {paymentHash});
        QCOMPARE(mine(use, 100'000).status, true);

        const auto estimate = failureOf(
            client_->estimateGas(AnvilNode::account0Address, eco_->address(), 0, use.data));
        QVERIFY(estimate);
        QCOMPARE(estimate->kind(), ChainError::Kind::Revert);
        QCOMPARE(estimate->revertReason(), QString("hash ya utilizado"));
        QVERIFY2(estimate->text().toLower().contains("execution reverted") &&
                     estimate->text().contains("hash ya utilizado"),
                 qPrintable(estimate->text()));
        const auto call = failureOf(eco_->call(*client_, "usar", {paymentHash}));
        QVERIFY(call);
        QVERIFY2(call->text().contains("hash ya utilizado"), qPrintable(call->text()));

        // Sent anyway, it is mined as a failure.
        QCOMPARE(mine(use, 100'000).status, false);
    }

private:
    // Signs with account 0, sends, and waits for the receipt (anvil mines at once).
    Receipt mine(LegacyTransaction transaction, const BigInt& gasLimit) {
        const TransactionSigner signer(
            cascalux::crypto::PrivateKey::fromHex(AnvilNode::account0Key), 56);
        transaction.gasPrice = runTask(client_->gasPrice());
        transaction.gasLimit = gasLimit;
        const QString hash = runTask(signer.sendTransaction(*client_, transaction));
        for (int attempt = 0; attempt < 50; ++attempt) {
            if (const auto receipt = runTask(client_->getTransactionReceipt(hash))) {
                [&] {
                    QCOMPARE(receipt->transactionHash, hash);
                }();
                return *receipt;
            }
            QTest::qWait(100);
        }
        qFatal("no receipt for %s", qPrintable(hash));
    }

    AnvilNode node_;
    std::unique_ptr<ChainClient> client_;
    std::unique_ptr<Contract> eco_;
};

QTEST_GUILESS_MAIN(AnvilTest)
#include "anvil_test.moc"
