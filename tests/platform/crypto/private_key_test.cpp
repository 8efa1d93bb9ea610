/*
 * Covers the way from key text or bytes to an Ethereum address, and the inputs that must not
 * become a key. Valid keys go through fromHex, and their address is compared both directly and by
 * way of publicKey and addressFromPublicKey, so the two routes cannot drift apart. A private key
 * is valid from 1 to n - 1, and the rows sit on both sides of these limits. Bad input has to
 * surface as a CryptoError whose text does not give the key away.
 */
#include "platform/crypto/address.h"
#include "platform/crypto/crypto_error.h"
#include "platform/crypto/private_key.h"

#include <QTest>

using namespace cascalux::crypto;

namespace {

// The order n of the secp256k1 group.
const QString curveOrder =
    QStringLiteral("fffffffffffffffffffffffffffffffebaaedce6af48a03bbfd25e8cd0364141");

} // namespace

class PrivateKeyTest : public QObject {
    Q_OBJECT

private slots:
    void derivesKnownAddresses_data() {
        QTest::addColumn<QString>("keyHex");
        QTest::addColumn<QString>("address");
        QTest::newRow("one") << "0x0000000000000000000000000000000000000000000000000000000000000001"
                             << "0x7e5f4552091a69125d5dfcb7b8c2659029395bdf";
        QTest::newRow("two, no prefix")
            << "0000000000000000000000000000000000000000000000000000000000000002"
            << "0x2b5ad5c4795c026514f8317c7a215e218dccd6cf";
        // The largest valid key; the row "n" among the rejected ones is its direct neighbour.
        QTest::newRow("n - 1")
            << "0xfffffffffffffffffffffffffffffffebaaedce6af48a03bbfd25e8cd0364140"
            << "0x80c0dbf239224071c59dd8970ab9d542e3414ab2";
        // Only the digits are upper case, the prefix stays "0x"; the address and hex() are still
        // expected in lower case.
        QTest::newRow("first anvil account, upper case")
            << "0xAC0974BEC39A17E36BA4A6B4D238FF944BACB478CBED5EFCAE784D7BF4F2FF80"
            << "0xf39fd6e51aad88f6f4ce6ab8827279cfffb92266";
    }
    void derivesKnownAddresses() {
        QFETCH(QString, keyHex);
        QFETCH(QString, address);
        const PrivateKey key = PrivateKey::fromHex(keyHex);
        QCOMPARE(key.address(), address);
        QCOMPARE(addressFromPublicKey(key.publicKey()), address);
        QCOMPARE(key.publicKey().size(), 64);
        // hex() has one canonical form whatever was typed: lower case with the prefix. The row
        // without a prefix therefore expects "0x" to be added.
        QCOMPARE(key.hex(), keyHex.startsWith(QLatin1String("0x")) ? keyHex.toLower()
                                                                   : "0x" + keyHex.toLower());
        QCOMPARE(PrivateKey::fromBytes(key.bytes()).hex(), key.hex());
    }

    void publicKeyOfKeyOneIsTheGenerator() {
        // The bytes are big-endian: 31 zeros and then 1 make the number one, and one times the
        // generator is the generator itself.
        const PrivateKey key = PrivateKey::fromBytes(QByteArray(31, '\0') + '\x01');
        QCOMPARE(key.publicKey(),
                 QByteArray::fromHex("79be667ef9dcbbac55a06295ce870b07029bfcdb2dce28d959f2815b16f8"
                                     "1798483ada7726a3c4655da4fbfc0e1108a8fd17b448a68554199c47d08f"
                                     "fb10d4b8"));
        // The prefix is 02 because y is even (its last byte is b8); an odd y would give 03.
        QCOMPARE(key.compressedPublicKey(),
                 QByteArray::fromHex("0279be667ef9dcbbac55a06295ce870b07029bfcdb2dce28d959f2815b16"
                                     "f81798"));
    }

    void rejectsMalformedOrOutOfRangeHex_data() {
        QTest::addColumn<QString>("keyHex");
        QTest::newRow("zero") << "0x" + QString(64, QLatin1Char('0'));
        QTest::newRow("n") << "0x" + curveOrder;
        // n ends in 1, so replacing its last digit with 2 gives n + 1.
        QTest::newRow("n + 1") << "0x" + curveOrder.left(63) + "2";
        QTest::newRow("all ones") << "0x" + QString(64, QLatin1Char('f'));
        QTest::newRow("63 digits") << "0x" + QString(63, QLatin1Char('1'));
        QTest::newRow("65 digits") << "0x" + QString(65, QLatin1Char('1'));
        QTest::newRow("empty") << "";
        QTest::newRow("non-hex digit") << "0x" + QString(63, QLatin1Char('1')) + "g";
        // Taking off one prefix leaves "0x" and 62 digits, exactly 64 characters, so a length
        // check alone would let this through.
        QTest::newRow("prefix twice") << "0x0x" + QString(62, QLatin1Char('1'));
        QTest::newRow("surrounding space") << " 0x" + QString(64, QLatin1Char('1'));
    }
    void rejectsMalformedOrOutOfRangeHex() {
        QFETCH(QString, keyHex);
        QVERIFY_THROWS_EXCEPTION(CryptoError, PrivateKey::fromHex(keyHex));
    }

    void rejectsWrongByteCounts_data() {
        QTest::addColumn<QByteArray>("bytes");
        // The bytes are nonzero, so the count is the only thing wrong in this row and the next.
        QTest::newRow("31 bytes") << QByteArray(31, '\x01');
        QTest::newRow("33 bytes") << QByteArray(33, '\x01');
        QTest::newRow("zero") << QByteArray(32, '\0');
    }
    void rejectsWrongByteCounts() {
        QFETCH(QByteArray, bytes);
        QVERIFY_THROWS_EXCEPTION(CryptoError, PrivateKey::fromBytes(bytes));
    }

    void errorTextsNeverCarryTheKey() {
        const QString key = "0x" + curveOrder;
        try {
            PrivateKey::fromHex(key);
            QFAIL("an out-of-range key was accepted");
        } catch (const CryptoError& error) {
            // Lower-casing the text first means that a key printed in upper case would be found
            // too.
            const QString text = QString::fromStdString(error.what()).toLower();
            QVERIFY(!text.contains(curveOrder.left(16)));
        }
    }

    void addressRejectsWrongPublicKeyLength() {
        // 65 bytes starting with 04 is the common uncompressed form; the function takes the 64
        // bytes of x and y without that marker.
        QVERIFY_THROWS_EXCEPTION(CryptoError, addressFromPublicKey(QByteArray(65, '\x04')));
    }
};

QTEST_GUILESS_MAIN(PrivateKeyTest)
#include "private_key_test.moc"
