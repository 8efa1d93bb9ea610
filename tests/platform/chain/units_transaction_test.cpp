/*
 * Checks the path from amounts to a sent transaction: hexadecimal quantities, unit conversion, RLP
 * encoding, signing and sending. The conversion tests are table-driven: Qt Test runs each _data
 * function first and then calls the test of the same name once per row. The encoding and signing
 * tests compare against fixed bytes, mostly built from the one example transaction and key below.
 * The last test sends that transaction through a scripted transport, so no node is needed.
 */
#include "platform/chain/chain_client.h"
#include "platform/chain/chain_error.h"
#include "platform/chain/legacy_transaction.h"
#include "platform/chain/rlp.h"
#include "platform/chain/transaction_signer.h"
#include "platform/chain/units.h"
#include "platform/crypto/address.h"
#include "platform/crypto/ecdsa.h"
#include "platform/crypto/hex.h"
#include "platform/crypto/keccak.h"
#include "scripted_transport.h"
#include "task_runner.h"

#include <QTest>

using namespace cascalux::chain;
using namespace cascalux::chain::testing;

namespace {

// 10^18 wei, which is 0xde0b6b3a7640000 in the encoded transactions below.
const BigInt oneBnb("1000000000000000000");

// The example transaction of EIP-155.
LegacyTransaction eip155Example() {
    LegacyTransaction transaction;
    transaction.nonce = 9;
    transaction.gasPrice = BigInt("20000000000");
    transaction.gasLimit = 21000;
    transaction.to = "0x3535353535353535353535353535353535353535";
    transaction.value = oneBnb;
    return transaction;
}

// The expected signatures belong to this key. Comparing whole raw transactions works only because
// signing the same hash with the same key gives the same bytes each time.
const QString eip155Key = "0x4646464646464646464646464646464646464646464646464646464646464646";

} // namespace

class UnitsTransactionTest : public QObject {
    Q_OBJECT

private slots:
    void parsesQuantities_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("decimal"); // empty: refused

        QTest::newRow("zero") << "0x0"
                              << "0";
        QTest::newRow("upper-case digits") << "0xDE0B6B3A7640000"
                                           << "1000000000000000000";
        QTest::newRow("leading zeros") << "0x000a"
                                       << "10";
        // 64 digits of f are 2^256 - 1, the largest value accepted; the next row is 2^256, the
        // first one refused.
        QTest::newRow("256 bits") << "0x" + QString(64, 'f')
                                  << QString::fromStdString(maxUint256().str());
        QTest::newRow("257 bits") << "0x1" + QString(64, '0') << "";
        // The limit applies to the value and not to the number of digits: 65 digits are fine when
        // the first ones are zeros.
        QTest::newRow("65 digits of zero then one") << "0x" + QString(64, '0') + "1"
                                                    << "1";
        QTest::newRow("no prefix") << "10"
                                   << "";
        QTest::newRow("prefix only") << "0x"
                                     << "";
        QTest::newRow("empty") << ""
                               << "";
        QTest::newRow("negative") << "-0x1"
                                  << "";
        // The sign comes where a number parser that has already dropped the prefix might accept
        // it.
        QTest::newRow("sign after prefix") << "0x-1"
                                           << "";
        QTest::newRow("not hexadecimal") << "0xzz"
                                         << "";
        QTest::newRow("blank inside") << "0x1 0"
                                      << "";
    }
    void parsesQuantities() {
        QFETCH(QString, text);
        QFETCH(QString, decimal);
        if (decimal.isEmpty()) {
            // The exception is caught by hand because its kind matters too: malformed text from a
            // node must count as a bad response.
            try {
                parseQuantity(text);
                QFAIL("accepted a malformed quantity");
            } catch (const ChainError& error) {
                QCOMPARE(error.kind(), ChainError::Kind::BadResponse);
            }
            return;
        }
        QCOMPARE(QString::fromStdString(parseQuantity(text).str()), decimal);
    }

    void writesQuantities() {
        QCOMPARE(toQuantity(0), "0x0");
        // The result has 15 digits, so it is neither padded to whole bytes nor written in upper
        // case.
        QCOMPARE(toQuantity(oneBnb), "0xde0b6b3a7640000");
        QCOMPARE(toQuantity(maxUint256()), "0x" + QString(64, 'f'));
        QVERIFY_THROWS_EXCEPTION(ChainError, toQuantity(-1));
    }

    void convertsWeiToBnbForDisplay_data() {
        QTest::addColumn<QString>("wei");
        QTest::addColumn<double>("bnb");
        QTest::newRow("zero") << "0" << 0.0;
        QTest::newRow("one BNB") << "1000000000000000000" << 1.0;
        QTest::newRow("one wei") << "1" << 1e-18;
        QTest::newRow("0.01 BNB") << "10000000000000000" << 0.01;
        QTest::newRow("whole and fraction") << "12345678900000000000" << 12.3456789;
        // Beyond what a double holds exactly, the whole part still comes out right.
        QTest::newRow("huge") << "123456789000000000000000000000000000" << 123456789e9;
    }
    void convertsWeiToBnbForDisplay() {
        QFETCH(QString, wei);
        QFETCH(double, bnb);
        // QCOMPARE allows doubles a relative difference of about one part in 10^12, so rounding
        // passes, while a result of 0 for one wei would still fail.
        QCOMPARE(weiToBnb(BigInt(wei.toStdString())), bnb);
    }

    // Exact decimal text, as the fee refusals show gwei and BNB.
    void formatsUnitsExactly_data() {
        // The text is the amount divided by 10^decimals, without trailing zeros in the fraction
        // and without a point when nothing follows it.
        QTest::addColumn<QString>("amount");
        QTest::addColumn<int>("decimals");
        QTest::addColumn<QString>("text");
        QTest::newRow("50 gwei") << "50000000000" << 9 << "50";
        QTest::newRow("a tenth of a gwei") << "100000000" << 9 << "0.1";
        QTest::newRow("one wei in gwei") << "1" << 9 << "0.000000001";
        QTest::newRow("0.01 BNB") << "10000000000000000" << 18 << "0.01";
        QTest::newRow("trailing zeros dropped") << "22500000000000000" << 18 << "0.0225";
        QTest::newRow("whole and one wei") << "1500000000000000001" << 18 << "1.500000000000000001";
        QTest::newRow("zero") << "0" << 18 << "0";
        QTest::newRow("no decimals") << "123" << 0 << "123";
        // The last 18 digits form the fraction, 345678901234567890, and its final zero is dropped.
        QTest::newRow("beyond a double")
            << "123456789012345678901234567890" << 18 << "123456789012.34567890123456789";
    }
    void formatsUnitsExactly() {
        QFETCH(QString, amount);
        QFETCH(int, decimals);
        QFETCH(QString, text);
        QCOMPARE(formatUnits(BigInt(amount.toStdString()), decimals), text);
    }

    // The examples of the RLP documentation.
    void encodesRlp() {
        // A short string gets the prefix 0x80 plus its length, here 83. A short list gets 0xc0
        // plus the length of its encoded items: two items of four bytes give c8.
        QCOMPARE(Rlp::encodeBytes("dog").toHex(), "83646f67");
        QCOMPARE(Rlp::encodeList({Rlp::encodeBytes("cat"), Rlp::encodeBytes("dog")}).toHex(),
                 "c88363617483646f67");
        QCOMPARE(Rlp::encodeBytes("").toHex(), "80");
        QCOMPARE(Rlp::encodeList({}).toHex(), "c0");
        // Zero is encoded as an integer without any bytes, hence 80 like the empty string. A
        // string holding one zero byte is a different value, and as a single byte below 0x80 it
        // stands for itself.
        QCOMPARE(Rlp::encodeInteger(0).toHex(), "80");
        QCOMPARE(Rlp::encodeBytes(QByteArray(1, '\0')).toHex(), "00");
        QCOMPARE(Rlp::encodeInteger(15).toHex(), "0f");
        QCOMPARE(Rlp::encodeInteger(1024).toHex(), "820400");
        // From the inside out: empty is c0, one is c1c0, and the list of both is c3c0c1c0. The
        // payload is then 1 + 2 + 4 = 7 bytes, which gives c7.
        const QByteArray empty = Rlp::encodeList({});
        const QByteArray one = Rlp::encodeList({empty});
        QCOMPARE(Rlp::encodeList({empty, one, Rlp::encodeList({empty, one})}).toHex(),
                 "c7c0c1c0c3c0c1c0");
        // At 56 bytes this is the shortest string that needs the long form: b8 announces one
        // length byte, 38. The 1024 bytes below need two length bytes, 0400, and so b9.
        const QByteArray lorem = "Lorem ipsum dolor sit amet, consectetur adipisicing elit";
        QCOMPARE(Rlp::encodeBytes(lorem), QByteArray::fromHex("b838") + lorem);
        QCOMPARE(Rlp::encodeBytes(QByteArray(1024, 'a')).left(3).toHex(), "b90400");
        QVERIFY_THROWS_EXCEPTION(ChainError, Rlp::encodeInteger(-1));
    }

    void signsTheEip155Example() {
        const LegacyTransaction transaction = eip155Example();
        // The signing form ends in 01 80 80: the chain ID and two empty integers in the places of
        // r and s.
        QCOMPARE(
            transaction.encodeForSigning(1).toHex(),
            "ec098504a817c800825208943535353535353535353535353535353535353535880de0b6b3a7640000"
            "80018080");
        QCOMPARE(transaction.signingHash(1).toHex(),
                 "daf5a779ae972f972197303d7b574746c7ef83eadac0f2791ad23db92e4c8e53");
        const TransactionSigner signer(cascalux::crypto::PrivateKey::fromHex(eip155Key), 1);
        const SignedTransaction signed_ = signer.sign(transaction);
        // Here v is 0x25, which is 37 = 1 * 2 + 35 with recovery id 0. The two a0 prefixes after
        // it introduce r and s of 32 bytes each.
        QCOMPARE(signed_.raw.toHex(),
                 "f86c098504a817c800825208943535353535353535353535353535353535353535880de0b6b3a764"
                 "00008025a028ef61340bd939bc2195fe537567866003e1a15d3c71ff63e1590620aa636276a067cb"
                 "e9d8997f761aecb703304b3800ccf555c9f3dc64214b297fb1966a3b6d83");
        QCOMPARE(signed_.hash,
                 "0x33469b22e9f636356c4160a87eb19df52b7412e8eac32a4a55ffe88ea8350788");
    }

    // v carries the chain ID: 56 * 2 + 35 + recovery id is 147 or 148, and the signature recovers
    // the sender from the chain-56 signing hash.
    void signsForChain56() {
        const auto key = cascalux::crypto::PrivateKey::fromHex(eip155Key);
        const TransactionSigner signer(key, 56);
        const QByteArray raw = signer.sign(eip155Example()).raw;
        // The tail is v in two bytes (prefix 81 and the value, as it is above 0x7f), then r and s
        // with one prefix byte each. This holds only while r and s both fill 32 bytes, since RLP
        // drops leading zeros; the check on the first two bytes would expose a shift.
        const QByteArray vrs = raw.right(2 + 2 * 33);
        QVERIFY(vrs.startsWith("\x81\x93") || vrs.startsWith("\x81\x94"));
        // Without the cast, a signed char would turn 0x93 into a negative number.
        const int recoveryId = static_cast<unsigned char>(vrs[1]) - 147;
        // Counted from the end, s takes 32 bytes, its prefix 1 and r another 32, so r starts 65
        // bytes before the end.
        const cascalux::crypto::RecoverableSignature signature{raw.mid(raw.size() - 65, 32),
                                                               raw.right(32), recoveryId};
        const QByteArray publicKey =
            cascalux::crypto::recoverPublicKey(eip155Example().signingHash(56), signature);
        QCOMPARE(cascalux::crypto::addressFromPublicKey(publicKey), key.address());
    }

    // The nonce comes from the node (pending count), whatever the transaction held; the hash
    // returned is the raw transaction's.
    void sendFillsInThePendingNonce() {
        auto transport = std::make_shared<ScriptedTransport>();
        QByteArray sent;
        transport->setScript([&](const QJsonObject& request) {
            const QString method = request.value("method").toString();
            const QJsonArray params = request.value("params").toArray();
            if (method == "eth_chainId") {
                return resultReply(request, "0x1");
            }
            if (method == "eth_getTransactionCount") {
                return resultReply(request, "0x9");
            }
            // Whatever is not one of the two queries above is taken as the send; the method list
            // compared below proves that it was.
            sent = cascalux::crypto::hexToBytes(params.at(0).toString());
            return resultReply(request, cascalux::crypto::toHex(cascalux::crypto::keccak256(sent)));
        });
        ChainClient client(transport);
        const TransactionSigner signer(cascalux::crypto::PrivateKey::fromHex(eip155Key), 1);
        LegacyTransaction transaction = eip155Example();
        // Differs from the scripted count of 9, so the raw bytes can match the example only if the
        // node's nonce replaced it.
        transaction.nonce = 0;

        const QString hash = runTask(signer.sendTransaction(client, transaction));

        QCOMPARE(transport->methods(),
                 QStringList({"eth_chainId", "eth_getTransactionCount", "eth_sendRawTransaction"}));
        QCOMPARE(transport->requests[1]["params"].toArray(),
                 QJsonArray({signer.address(), "pending"}));
        QCOMPARE(sent, signer.sign(eip155Example()).raw);
        QCOMPARE(hash, "0x" + cascalux::crypto::keccak256(sent).toHex());
    }
};

QTEST_GUILESS_MAIN(UnitsTransactionTest)
#include "units_transaction_test.moc"
