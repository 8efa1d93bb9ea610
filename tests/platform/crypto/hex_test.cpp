/*
 * Checks the conversion between bytes and hex text in both directions. Tables fix the exact text
 * written, the looser forms accepted when reading and the input that must raise CryptoError; a
 * final round trip over all byte values ties the two functions together.
 */
#include "platform/crypto/crypto_error.h"
#include "platform/crypto/hex.h"

#include <QTest>

using namespace cascalux::crypto;

class HexTest : public QObject {
    Q_OBJECT

private slots:
    void toHexWritesLowerCaseWithPrefix_data() {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("expected");
        QTest::newRow("empty") << QByteArray() << "0x";
        QTest::newRow("leading zero kept") << QByteArray::fromHex("000a") << "0x000a";
        // The input digits are upper case only in the source; fromHex turns them into bytes, so
        // the lower case expected here comes from toHex.
        QTest::newRow("upper half") << QByteArray::fromHex("ABCDEF") << "0xabcdef";
    }
    void toHexWritesLowerCaseWithPrefix() {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, expected);
        QCOMPARE(toHex(bytes), expected);
    }

    void hexToBytesReadsPairs_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QByteArray>("expected");
        QTest::newRow("empty") << "" << QByteArray();
        QTest::newRow("prefix only") << "0x" << QByteArray();
        // Three digits are read as 0abc, giving the bytes 0a and bc, so the missing digit is added
        // in front and not at the end.
        QTest::newRow("odd length gets a leading zero") << "0xabc" << QByteArray::fromHex("0abc");
        QTest::newRow("single digit") << "f" << QByteArray::fromHex("0f");
        QTest::newRow("no prefix") << "00ff10" << QByteArray::fromHex("00ff10");
        // "0x" is removed wherever it occurs, not just once at the start: this row leaves "12",
        // and the next one joins "ab" and "cd".
        QTest::newRow("repeated prefix") << "0x0x12" << QByteArray::fromHex("12");
        QTest::newRow("prefix inside") << "ab0xcd" << QByteArray::fromHex("abcd");
        QTest::newRow("upper case digits") << "0xDEADbeef" << QByteArray::fromHex("deadbeef");
        QTest::newRow("32 bytes")
            << "0x0102030405060708090a0b0c0d0e0f101112131415161718191a1b1c1d1e1f20"
            << QByteArray::fromHex(
                   "0102030405060708090a0b0c0d0e0f101112131415161718191a1b1c1d1e1f20");
    }
    void hexToBytesReadsPairs() {
        QFETCH(QString, text);
        QFETCH(QByteArray, expected);
        QCOMPARE(hexToBytes(text), expected);
    }

    void hexToBytesRejectsNonHexPairs_data() {
        QTest::addColumn<QString>("text");
        QTest::newRow("letter beyond f") << "0xzz";
        QTest::newRow("bad second digit") << "1g";
        QTest::newRow("upper-case prefix is not removed") << "0X12";
        QTest::newRow("space") << "12 34";
        // Two characters long, so it forms a full pair. A general number parser could take the
        // sign and return a value, which must not happen here.
        QTest::newRow("sign") << "-1";
        // These are decimal digits to Unicode, so a check based on QChar::isDigit would accept
        // them.
        QTest::newRow("non-ASCII digit") << QString::fromUtf8("١٢");
    }
    void hexToBytesRejectsNonHexPairs() {
        QFETCH(QString, text);
        QVERIFY_THROWS_EXCEPTION(CryptoError, hexToBytes(text));
    }

    void roundTripsThroughText() {
        QByteArray all;
        // The counter is an int because an 8-bit one would wrap before reaching 256 and the loop
        // would not end.
        for (int value = 0; value < 256; ++value) {
            all.append(static_cast<char>(value));
        }
        QCOMPARE(hexToBytes(toHex(all)), all);
    }
};

QTEST_GUILESS_MAIN(HexTest)
#include "hex_test.moc"
