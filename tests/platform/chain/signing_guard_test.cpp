/*
 * Checks that a transaction is signed only within the fee caps and for the expected chain, and
 * that a sent one is matched by its hash. Fee tests call sign directly and need no node. The
 * others use a SigningNode, whose script answers the chain id, the nonce and the send; prepare
 * goes through the first two and returns signed bytes, which send then passes on. The transport's
 * record shows which requests were made and in what order.
 */
#include "platform/chain/chain_client.h"
#include "platform/chain/chain_error.h"
#include "platform/chain/signing_guard.h"
#include "platform/chain/transaction_signer.h"
#include "platform/crypto/hex.h"
#include "platform/crypto/keccak.h"
#include "scripted_transport.h"
#include "task_runner.h"

#include <QJsonArray>
#include <QTest>

using namespace cascalux::chain;
using namespace cascalux::chain::testing;

namespace {

using namespace std::chrono_literals;

// One gwei is 10^9 wei, the unit in which the gas prices below are given.
const BigInt gwei("1000000000");
// The gas price cap is 50 gwei and the fee cap 10^16 wei, which is 0.01 BNB at 10^18 wei to the
// coin. A transaction has to pass both.
const FeeCaps mainnetCaps{50 * gwei, BigInt("10000000000000000")};
const QString key = "0x4646464646464646464646464646464646464646464646464646464646464646";

// Fields not set here, the nonce among them, keep their defaults.
LegacyTransaction entry(const BigInt& gasPrice, const BigInt& gasLimit) {
    LegacyTransaction transaction;
    transaction.to = "0x5fbdb2315678afecb367f032d93f642f64180aa3";
    transaction.gasPrice = gasPrice;
    transaction.gasLimit = gasLimit;
    return transaction;
}

// A chain-56 node (unless told another chain) whose next nonce is 5. It hands back the hash of
// what it was sent, another hash, or a time-out, as the test says.
struct SigningNode {
    enum class Send { Accepts, ReportsAnotherHash, TimesOut };

    // The script reads chainId and send through this on each request, so a test can change them
    // after construction. For the same reason the node must not be copied or moved.
    SigningNode()
        : transport(std::make_shared<ScriptedTransport>())
        , client(transport) {
        transport->setScript([this](const QJsonObject& request) -> ScriptedTransport::Answer {
            const QString method = request["method"].toString();
            if (method == "eth_chainId") {
                return resultReply(request, chainId);
            }
            if (method == "eth_getTransactionCount") {
                return resultReply(request, "0x5");
            }
            // Whatever is neither of the two methods above is treated as the send, so another
            // method would be answered with a hash too.
            if (send == Send::TimesOut) {
                return ChainError::timeout(3000ms);
            }
            // The hash is worked out from the bytes that arrived, so it agrees with the prepared
            // one only if the transaction came through unchanged.
            const QByteArray raw = cascalux::crypto::hexToBytes(request["params"][0].toString());
            const QString hash = send == Send::Accepts
                                     ? cascalux::crypto::toHex(cascalux::crypto::keccak256(raw))
                                     : "0x" + QString(64, 'b');
            return resultReply(request, hash);
        });
    }

    // Comes before client, which is built from it; members are initialised in the order of
    // declaration.
    std::shared_ptr<ScriptedTransport> transport;
    QString chainId = "0x38";
    Send send = Send::Accepts;
    ChainClient client;
};

} // namespace

class SigningGuardTest : public QObject {
    Q_OBJECT

private slots:
    // The fee is gas price times gas limit. The rows sit on and just beyond each cap, and those
    // over a cap break just one of the two, so the text shows which check refused.
    void checksFees_data() {
        QTest::addColumn<QString>("gasPrice");
        QTest::addColumn<QString>("gasLimit");
        QTest::addColumn<QString>("refusal"); // empty: signed
        QTest::newRow("the basket entry at 1 gwei") << "1000000000"
                                                    << "450000"
                                                    << "";
        QTest::newRow("a tenth of a gwei") << "100000000"
                                           << "450000"
                                           << "";
        // 50 gwei × 200000 gas = 10^16 wei, exactly the fee cap. Both caps are inclusive, so this
        // is signed.
        QTest::newRow("both caps exactly") << "50000000000"
                                           << "200000"
                                           << "";
        // At 21000 gas the fee is about 0.00105 BNB, far below its cap, so the price alone causes
        // the refusal. The text keeps nine decimals, enough to show the single wei.
        QTest::newRow("one wei over the gas price cap")
            << "50000000001"
            << "21000"
            << "Firma rechazada: el precio del gas (50.000000001 gwei) supera el máximo "
               "permitido (50 gwei).";
        QTest::newRow("gas price far over the cap")
            << "120000000000"
            << "21000"
            << "Firma rechazada: el precio del gas (120 gwei) supera el máximo permitido (50 "
               "gwei).";
        // 50 gwei × 200001 gas = 10000050000000000 wei, or 0.01000005 BNB, while the price is
        // exactly at its cap and passes.
        QTest::newRow("one gas over the fee cap")
            << "50000000000"
            << "200001"
            << "Firma rechazada: la comisión máxima (0.01000005 BNB) supera el máximo "
               "permitido (0.01 BNB).";
        // 25 gwei is half the price cap, but times 450000 gas it makes 0.01125 BNB, so a moderate
        // price is still refused when the gas limit is high.
        QTest::newRow("the basket entry at 25 gwei")
            << "25000000000"
            << "450000"
            << "Firma rechazada: la comisión máxima (0.01125 BNB) supera el máximo permitido "
               "(0.01 BNB).";
    }
    void checksFees() {
        QFETCH(QString, gasPrice);
        QFETCH(QString, gasLimit);
        QFETCH(QString, refusal);
        const LegacyTransaction transaction =
            entry(BigInt(gasPrice.toStdString()), BigInt(gasLimit.toStdString()));
        const TransactionSigner signer(cascalux::crypto::PrivateKey::fromHex(key), 56,
                                       SigningGuard(mainnetCaps));
        try {
            const SignedTransaction signedTransaction = signer.sign(transaction);
            // Reached only when sign did not throw, so a row that expects a refusal fails here. In
            // the opposite case, a refusal in a row that expects none fails on the text in the
            // handler.
            QVERIFY2(refusal.isEmpty(), "signed a transaction above the caps");
            QCOMPARE(signedTransaction.hash,
                     cascalux::crypto::toHex(cascalux::crypto::keccak256(signedTransaction.raw)));
        } catch (const ChainError& error) {
            QCOMPARE(error.kind(), ChainError::Kind::Refused);
            QCOMPARE(error.text(), refusal);
        }
    }

    // The build's caps reach the guard: mainnet values, which the devnet build keeps.
    void buildCapsAreTheDefaults() {
        // Built without arguments, unlike the guards in the other tests, which are given
        // mainnetCaps.
        const FeeCaps caps = SigningGuard().caps();
        QCOMPARE(caps.maxGasPrice, mainnetCaps.maxGasPrice);
        QCOMPARE(caps.maxFee, mainnetCaps.maxFee);
    }

    // The chain is checked with the node before the nonce is asked for and anything is signed;
    // fees are checked before the node is asked anything.
    void prepareChecksBeforeSigning_data() {
        // methods lists the requests in the order made, so it shows how far prepare got before it
        // refused.
        QTest::addColumn<QString>("nodeChain");
        QTest::addColumn<QString>("gasPrice");
        QTest::addColumn<QStringList>("methods");
        QTest::addColumn<QString>("refusal"); // empty: signed
        QTest::newRow("the right chain")
            << "0x38"
            << "1000000000" << QStringList{"eth_chainId", "eth_getTransactionCount"} << "";
        // 0x61 is 6 × 16 + 1 = 97, which the text gives in decimal. The nonce request is absent
        // because the chain check stops prepare first.
        QTest::newRow("BSC testnet")
            << "0x61"
            << "1000000000" << QStringList{"eth_chainId"}
            << "Firma rechazada: el nodo RPC está en la cadena 97, no en la 56.";
        QTest::newRow("Ethereum mainnet")
            << "0x1"
            << "1000000000" << QStringList{"eth_chainId"}
            << "Firma rechazada: el nodo RPC está en la cadena 1, no en la 56.";
        // The node is on the right chain here, so the empty list shows that the fee check comes
        // before the first request.
        QTest::newRow("fees over the cap")
            << "0x38"
            << "60000000000" << QStringList{}
            << "Firma rechazada: el precio del gas (60 gwei) supera el máximo permitido (50 "
               "gwei).";
    }
    void prepareChecksBeforeSigning() {
        QFETCH(QString, nodeChain);
        QFETCH(QString, gasPrice);
        QFETCH(QStringList, methods);
        QFETCH(QString, refusal);
        SigningNode node;
        node.chainId = nodeChain;
        const TransactionSigner signer(cascalux::crypto::PrivateKey::fromHex(key), 56,
                                       SigningGuard(mainnetCaps));
        LegacyTransaction transaction = entry(BigInt(gasPrice.toStdString()), 21'000);

        try {
            const SignedTransaction prepared = runTask(signer.prepare(node.client, transaction));
            QVERIFY(refusal.isEmpty());
            // Fills in the 0x5 that the node gave as the nonce and signs again. Equal bytes show
            // that prepare used that nonce and changed nothing else; this relies on signing giving
            // the same result for the same input.
            transaction.nonce = 5;
            QCOMPARE(prepared.raw, signer.sign(transaction).raw);
        } catch (const ChainError& error) {
            QCOMPARE(error.kind(), ChainError::Kind::Refused);
            QCOMPARE(error.text(), refusal);
        }
        // Stands after the try block so that it holds for signed and refused rows alike.
        QCOMPARE(node.transport->methods(), methods);
    }

    // The hash is known before the send, so a send that fails or times out still leaves the
    // caller something to look for; a node that names another hash is not believed.
    void sendAfterPrepare_data() {
        // Enum values travel as int, which QVariant already knows, so they need no metatype of
        // their own.
        QTest::addColumn<int>("send");
        QTest::addColumn<int>("kind"); // -1: sent
        QTest::newRow("accepted") << int(SigningNode::Send::Accepts) << -1;
        QTest::newRow("timed out")
            << int(SigningNode::Send::TimesOut) << int(ChainError::Kind::Timeout);
        QTest::newRow("another hash reported")
            << int(SigningNode::Send::ReportsAnotherHash) << int(ChainError::Kind::BadResponse);
    }
    void sendAfterPrepare() {
        QFETCH(int, send);
        QFETCH(int, kind);
        SigningNode node;
        node.send = SigningNode::Send(send);
        const TransactionSigner signer(cascalux::crypto::PrivateKey::fromHex(key), 56,
                                       SigningGuard(mainnetCaps));
        // The send mode does not affect the chain id or the nonce, so prepare succeeds in each row
        // and the outcome depends on the send alone.
        const SignedTransaction prepared =
            runTask(signer.prepare(node.client, entry(gwei, 21'000)));

        // The node is given the prepared bytes, and the hash it reports is held against the
        // prepared one; a different hash counts as a bad response even though the request itself
        // succeeded.
        const auto error = failureOf(TransactionSigner::send(node.client, prepared, 1000ms));

        QCOMPARE(error ? int(error->kind()) : -1, kind);
        QCOMPARE(node.transport->methods().last(), "eth_sendRawTransaction");
        // The raw bytes must go out as a single hex string, the same bytes that prepare returned,
        // with no second signing in between.
        QCOMPARE(node.transport->requests.last()["params"],
                 QJsonArray{cascalux::crypto::toHex(prepared.raw)});
        // The caller's limit reaches the transport unchanged, in contrast to the receipt wait,
        // where the limit is the time left.
        QCOMPARE(node.transport->limits.last(), TimeLimit(1000ms));
    }
};

// Gives runTask the QCoreApplication it needs for its nested event loop.
QTEST_GUILESS_MAIN(SigningGuardTest)
#include "signing_guard_test.moc"
