/*
 * Exercises the chain client, the contract wrapper, the signer and the log helpers against a real
 * anvil node. initTestCase() starts the node and deploys the contract that the other tests reach
 * through client_ and eco_. Most transactions go through mine(), which prices, signs, sends and
 * waits for the receipt. Qt Test runs the slots in declaration order on one chain, so balances,
 * nonces and contract state carry over from test to test, and some expectations depend on that
 * order.
 */
#include "anvil_node.h"
#include "eco_contract.h"
#include "platform/chain/chain_client.h"
#include "platform/chain/chain_error.h"
#include "platform/chain/contract.h"
#include "platform/chain/get_logs_chunked.h"
#include "platform/chain/transaction_signer.h"
#include "platform/chain/wait_for_receipt.h"
#include "platform/crypto/hex.h"
#include "task_runner.h"

#include <QPointer>
#include <QTest>
#include <QTimer>

using namespace cascalux::chain;
using namespace cascalux::chain::testing;

namespace {

using namespace std::chrono_literals;

constexpr auto shortInterval = 50ms;
constexpr auto receiptInterval = 50ms;
constexpr auto receiptTimeout = 10s;
// Mixed case, while decoded addresses come back in lower case, so comparisons with decoded values
// go through toLower().
const QString recipient = "0x000000000000000000000000000000000000dEaD";
const BigInt oneEther("1000000000000000000");

} // namespace

class AnvilTest : public QObject {
    Q_OBJECT

private slots:
    // Qt Test runs this first and skips the other tests if it fails, so they can use client_ and
    // eco_ without checking them.
    void initTestCase() {
        QVERIFY2(node_.start(), qPrintable(node_.error()));
        client_ = std::make_unique<ChainClient>(node_.url());
        // With `to` left unset the transaction creates a contract, and the receipt then carries
        // the new address.
        LegacyTransaction deployment;
        deployment.data = cascalux::crypto::hexToBytes(ecoBytecode);
        const auto receipt = mine(deployment, 1'000'000);
        QCOMPARE(receipt.status, true);
        QVERIFY(!receipt.contractAddress.isEmpty());
        eco_ = std::make_unique<Contract>(ContractAbi::fromJson(ecoAbi), receipt.contractAddress);
    }

    void readsBalancesGasPriceAndBlocks() {
        const Wei balance = runTask(client_->getBalance(AnvilNode::account0Address));
        // Strictly below 10000 ETH because the deployment has already paid for gas. With its limit
        // of 1'000'000 gas it costs less than 1 ETH at any price under 1000 gwei, hence the lower
        // bound.
        QVERIFY(balance > 9999 * oneEther && balance < 10000 * oneEther);
        QCOMPARE(runTask(client_->getBalance("0x00000000000000000000000000000000000000aa")), 0);
        QVERIFY(runTask(client_->gasPrice()) > 0);
        // The deployment was mined on top of block 0.
        QVERIFY(runTask(client_->blockNumber(3000ms)) >= 1);
    }

    void signedTransferIsMinedWithItsReceipt() {
        // 1500000000000000001 wei. A double cannot hold the last digit at this size, so a
        // conversion through floating point would show in the balance below.
        const Wei value = oneEther * 3 / 2 + 1;
        const BigInt nonceBefore =
            runTask(client_->getTransactionCount(AnvilNode::account0Address));
        const BigInt estimate = runTask(
            client_->estimateGas(AnvilNode::account0Address, recipient, value, QByteArray()));
        // The fixed base cost of a plain transfer without data to an account that has no code.
        QCOMPARE(estimate, 21000);
        LegacyTransaction transfer;
        transfer.to = recipient;
        transfer.value = value;

        const auto receipt = mine(transfer, estimate);

        QCOMPARE(receipt.status, true);
        QVERIFY(receipt.blockNumber > 0u);
        // Holds only while the recipient starts at zero: a test that pays it must come after this
        // one, as sharedClientSendsWaitsAndCloses() does.
        QCOMPARE(runTask(client_->getBalance(recipient)), value);
        QCOMPARE(runTask(client_->getTransactionCount(AnvilNode::account0Address)),
                 nonceBefore + 1);
    }

    void contractReadsDecodeTheirOutputs() {
        // Characters of two and four UTF-8 bytes, so the encoded byte length differs from the
        // number of characters.
        const QString text = QStringLiteral("héllo ñandú 🐣");
        const AbiValue::List list{"0x000000000000000000000000000000000000dEaD",
                                  AnvilNode::account0Address};
        const AbiValue::List outputs =
            runTask(eco_->call(*client_, "eco", {41, text, list}, 3000ms));
        QCOMPARE(outputs.size(), 3u);
        // 41 went in and 42 comes out, so the number is computed by the contract and not just
        // echoed.
        QCOMPARE(outputs[0].toInt(), 42);
        QCOMPARE(outputs[1].toText(), text);
        QCOMPARE(outputs[2],
                 AbiValue(AbiValue::List{recipient.toLower(), AnvilNode::account0Address}));
        // No test passes this hash to "usar"; revertReasonReachesTheFailureText() takes another
        // one.
        QCOMPARE(runTask(eco_->call(*client_, "usados", {QByteArray(32, '\x07')}))[0].toBool(),
                 false);
    }

    // The same event reaches us three ways: the filter subscription, eth_getLogs and the receipt.
    void eventsArriveBySubscriptionAndByLogQueries() {
        const QString topic = eco_->eventTopic("Guardado");
        QList<Log> delivered;
        QStringList ends;
        LogSubscriptionHandle subscription = client_->subscribeLogs(
            eco_->eventFilter("Guardado"), [&](const Log& log) { delivered.append(log); },
            [&](const ChainError& error) { ends.append(error.text()); }, shortInterval);
        // The filter must exist on the node before the transaction is sent: a filter reports only
        // logs that come after its creation, so an earlier event would never be delivered.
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

        // The same block as both ends of the range limits the query to the block of the receipt.
        const auto logs = runTask(
            client_->getLogs(eco_->address(), topic, *receipt.blockNumber, *receipt.blockNumber));
        QCOMPARE(logs.size(), 1);
        QCOMPARE(logs[0].data, delivered[0].data);
        QCOMPARE(logs[0].topics, delivered[0].topics);
        QCOMPARE(receipt.logs.size(), 1);
        QCOMPARE(receipt.logs[0].data, delivered[0].data);

        // Closing removes the node's filter: asked afterwards, the node no longer knows it.
        const QString filterId = subscription->filterId();
        // A second client, so that closing it leaves client_ and its subscription running for the
        // last check.
        ChainClient closing(node_.url());
        LogSubscriptionHandle closingSubscription = closing.subscribeLogs(
            eco_->eventFilter("Guardado"), [](const Log&) {}, [](const ChainError&) {},
            shortInterval);
        QTRY_VERIFY(!closingSubscription->filterId().isEmpty());
        const QString closedFilter = closingSubscription->filterId();
        closing.close();
        // Runs the event loop for a while, so the removal of the filter can reach the node before
        // it is asked again.
        QTest::qWait(200);
        const auto forgotten = failureOf(client_->request("eth_getFilterChanges", {closedFilter}));
        QVERIFY(forgotten);
        // Rpc means the node itself answered with an error, as opposed to a time-out or a closed
        // client.
        QCOMPARE(forgotten->kind(), ChainError::Kind::Rpc);
        // The subscription that stays open is still known.
        runTask(client_->request("eth_getFilterChanges", {filterId}));
    }

    void revertReasonReachesTheFailureText() {
        const QByteArray paymentHash(32, '\x2a');
        LegacyTransaction use;
        use.to = eco_->address();
        use.data = eco_->encodeCall("usar", {paymentHash});
        // The first use succeeds and marks the hash as used; each later attempt with the same data
        // reverts. mine() takes its gas limit from the caller instead of estimating it, which lets
        // the last call here send a transaction that is bound to fail.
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

    // The receipt wait on a real node, and the events of one contract read from the receipt.
    void receiptWaitAndItsEvents() {
        LegacyTransaction save;
        save.to = eco_->address();
        save.data = eco_->encodeCall("guardar", {11, "once"});
        const Receipt receipt = mine(save, 100'000);

        const QList<ContractEvent> events = eco_->eventsIn(receipt.logs, "Guardado");
        QCOMPARE(events.size(), 1);
        QCOMPARE(events[0].values.value("autor").toText(), AnvilNode::account0Address);
        QCOMPARE(events[0].values.value("numero").toInt(), 11);
        QCOMPARE(events[0].values.value("texto").toText(), "once");
        QCOMPARE(events[0].log.transactionHash, receipt.transactionHash);
        // Same ABI at another address: eventsIn() must drop logs of other contracts even when the
        // event signature matches.
        const Contract elsewhere(ContractAbi::fromJson(ecoAbi), recipient);
        QVERIFY(elsewhere.eventsIn(receipt.logs, "Guardado").isEmpty());

        // A well-formed 32-byte hash that belongs to no transaction, so the receipt never comes
        // and the 300 ms limit decides.
        const auto never =
            failureOf(waitForReceipt(*client_, "0x" + QString(64, '1'), receiptInterval, 300ms));
        QVERIFY(never);
        QCOMPARE(never->kind(), ChainError::Kind::Timeout);
        QVERIFY2(never->text().startsWith("TimeoutException"), qPrintable(never->text()));
    }

    // Events of consecutive blocks come range by range from the newest down, each range in the
    // node's order, and the node selects them by an indexed value.
    void chunkedLogQueriesOverRealBlocks() {
        QList<quint64> blocks;
        // 100 stands at positions 0, 2 and 4, so a filter on it has to skip the blocks in between.
        for (const int numero : {100, 101, 100, 102, 100}) {
            LegacyTransaction save;
            save.to = eco_->address();
            save.data = eco_->encodeCall("guardar", {numero, "trozo"});
            blocks.append(*mine(save, 100'000).blockNumber);
        }
        QCOMPARE(blocks.last() - blocks.first(), 4u); // one block per transaction

        const LogFilter byAuthor = eco_->eventFilter("Guardado", {AnvilNode::account0Address});
        QList<quint64> covered;
        const QList<Log> all =
            runTask(getLogsChunked(*client_, byAuthor, blocks.first(), blocks.last(), 2,
                                   [&](quint64 blocksCovered, const QList<Log>&) {
                                       covered.append(blocksCovered);
                                       return true;
                                   }));
        // With ranges of two blocks and indexes 0 to 4, the queries cover 3-4, then 1-2, then 0
        // alone, since the last range is cut at the first block. Inside a range the order stays
        // ascending.
        QCOMPARE(blockNumbers(all), QList({blocks[3], blocks[4], blocks[1], blocks[2], blocks[0]}));
        // The callback gets the running total of blocks covered: 2, 2 + 2 = 4, 4 + 1 = 5.
        QCOMPARE(covered, QList<quint64>({2, 4, 5}));

        // nullopt leaves the first indexed value, the author, open; only the number is matched.
        const LogFilter hundreds = eco_->eventFilter("Guardado", {std::nullopt, 100});
        const QList<Log> found =
            runTask(getLogsChunked(*client_, hundreds, blocks.first(), blocks.last(), 2));
        QCOMPARE(blockNumbers(found), QList({blocks[4], blocks[2], blocks[0]}));

        // The winner search stops at the first range that holds what it looks for.
        int ranges = 0;
        const QList<Log> first =
            runTask(getLogsChunked(*client_, hundreds, blocks.first(), blocks.last(), 1,
                                   [&](quint64, const QList<Log>& rangeLogs) {
                                       ++ranges;
                                       // Returning false ends the search. The newest block holds a
                                       // 100, so one range is enough, and its logs are still part
                                       // of the result.
                                       return rangeLogs.isEmpty();
                                   }));
        QCOMPARE(blockNumbers(first), QList({blocks[4]}));
        QCOMPARE(ranges, 1);
    }

    // Nothing is signed for another chain than the node's, nor above the fee caps; anvil's own
    // gas price passes the build's caps even at the basket entry's gas limit.
    void signingGuardRefusesBeforeSending() {
        const Wei gasPrice = runTask(client_->gasPrice());
        const FeeCaps caps = FeeCaps::fromBuildSettings();
        QVERIFY(gasPrice <= caps.maxGasPrice);
        // The fee is price times gas limit: at 1 gwei, 450'000 gas would come to 0.00045 ETH.
        QVERIFY(gasPrice * 450'000 <= caps.maxFee);
        const BigInt nonce = runTask(client_->getTransactionCount(AnvilNode::account0Address));
        LegacyTransaction transfer;
        transfer.to = recipient;
        transfer.value = 1;
        transfer.gasPrice = gasPrice;
        transfer.gasLimit = 21'000;

        // The signer is set to chain 97 while the node reports 56.
        const auto otherChain = failureOf(signer(97).sendTransaction(*client_, transfer));
        QVERIFY(otherChain);
        QCOMPARE(otherChain->kind(), ChainError::Kind::Refused);
        QCOMPARE(otherChain->text(),
                 "Firma rechazada: el nodo RPC está en la cadena 56, no en la 97.");

        // The price cap lies one wei below the price in use, while the fee cap stays as it was, so
        // only the price can cause this refusal.
        const TransactionSigner tight(cascalux::crypto::PrivateKey::fromHex(AnvilNode::account0Key),
                                      56, SigningGuard(FeeCaps{gasPrice - 1, caps.maxFee}));
        const auto tooDear = failureOf(tight.sendTransaction(*client_, transfer));
        QVERIFY(tooDear);
        QCOMPARE(tooDear->kind(), ChainError::Kind::Refused);
        // An unchanged nonce shows that neither refused transfer was mined.
        QCOMPARE(runTask(client_->getTransactionCount(AnvilNode::account0Address)), nonce);
    }

    // Flows own their client through a shared_ptr without a QObject parent: the helpers work
    // with it, and destroying it ends a wait with Closed.
    void sharedClientSendsWaitsAndCloses() {
        auto shared = std::make_shared<ChainClient>(node_.url());
        LegacyTransaction transfer;
        transfer.to = recipient;
        transfer.value = 7;
        transfer.gasPrice = runTask(shared->gasPrice());
        transfer.gasLimit = 21'000;
        const QString hash = runTask(signer().sendTransaction(*shared, transfer));
        const Receipt receipt =
            runTask(waitForReceipt(*shared, hash, receiptInterval, receiptTimeout));
        QCOMPARE(receipt.status, true);

        // The timer fires while failureOf() is waiting, so the client is destroyed in the middle
        // of the receipt wait. 200 ms is far below receiptTimeout, which keeps Closed distinct
        // from a time-out. The capture by reference holds because `shared` lives until the test
        // returns.
        QTimer::singleShot(200ms, [&shared] { shared.reset(); });
        const auto closed = failureOf(
            waitForReceipt(*shared, "0x" + QString(64, '2'), receiptInterval, receiptTimeout));
        QVERIFY(closed);
        QCOMPARE(closed->kind(), ChainError::Kind::Closed);
    }

private:
    static QList<quint64> blockNumbers(const QList<Log>& logs) {
        QList<quint64> numbers;
        for (const Log& log : logs) {
            // A log without a block number counts as 0, which matches none of the blocks expected
            // by the tests.
            numbers.append(log.blockNumber.value_or(0));
        }
        return numbers;
    }

    // Signs with account 0, sends, and waits for the receipt (anvil mines at once).
    Receipt mine(LegacyTransaction transaction, const BigInt& gasLimit) {
        // The transaction is taken by value, so filling in price and limit leaves the caller's
        // copy as it was; revertReasonReachesTheFailureText() mines the same one twice.
        transaction.gasPrice = runTask(client_->gasPrice());
        transaction.gasLimit = gasLimit;
        // Preparing and sending are separate steps here, so the hash computed locally is known
        // before the node sees the transaction and can be compared with the one in the receipt.
        const SignedTransaction prepared = runTask(signer().prepare(*client_, transaction));
        runTask(TransactionSigner::send(*client_, prepared));
        const Receipt receipt =
            runTask(waitForReceipt(*client_, prepared.hash, receiptInterval, receiptTimeout));
        // On failure QCOMPARE does a plain `return;`, which a function returning a Receipt cannot
        // contain, so it sits in a void lambda. A mismatch marks the test as failed, but mine()
        // still goes on and returns the receipt.
        [&] {
            QCOMPARE(receipt.transactionHash, prepared.hash);
        }();
        return receipt;
    }

    // The default matches the chain ID the node is started with; another value serves to provoke a
    // refusal.
    static TransactionSigner signer(quint64 chainId = 56) {
        return TransactionSigner(cascalux::crypto::PrivateKey::fromHex(AnvilNode::account0Key),
                                 chainId);
    }

    // Declared first and so destroyed last: the client is gone before the node is killed.
    AnvilNode node_;
    std::unique_ptr<ChainClient> client_;
    std::unique_ptr<Contract> eco_;
};

// Supplies a main() with a QCoreApplication, whose event loop the network calls and timers need,
// but no GUI.
QTEST_GUILESS_MAIN(AnvilTest)
#include "anvil_test.moc"
