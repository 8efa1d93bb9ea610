/*
 * Holds keccak256 to fixed 32-byte digests. Qt Test pairs the slot with its _data twin by name and
 * runs it once per row, so a new vector needs only a new row.
 */
#include "platform/crypto/keccak.h"

#include <QTest>

using namespace cascalux::crypto;

class KeccakTest : public QObject {
    Q_OBJECT

private slots:
    // Ethereum's Keccak-256; FIPS SHA3-256 of "" would be a7ffc6f8...
    void matchesPublishedDigests_data() {
        QTest::addColumn<QByteArray>("input");
        QTest::addColumn<QByteArray>("digest");
        QTest::newRow("empty") << QByteArray()
                               << QByteArray::fromHex(
                                      "c5d2460186f7233c927e7db2dcc703c0e500b653ca822"
                                      "73b7bfad8045d85a470");
        QTest::newRow("abc") << QByteArray("abc")
                             << QByteArray::fromHex("4e03657aea45a94fc7d47ba826c8d667c0d1e6e33a64a"
                                                    "036ec44f58fa12d6c45");
        // The first four digest bytes, a9059cbb, are the selector that opens the call data of an
        // ERC-20 transfer, so this row also pins a value that contracts depend on.
        QTest::newRow("transfer selector")
            << QByteArray("transfer(address,uint256)")
            << QByteArray::fromHex(
                   "a9059cbb2ab09eb219583f4a59a5d0623ade346d962bcd4e46b11da047c9049b");
    }
    void matchesPublishedDigests() {
        QFETCH(QByteArray, input);
        QFETCH(QByteArray, digest);
        QCOMPARE(keccak256(input), digest);
    }
};

QTEST_GUILESS_MAIN(KeccakTest)
#include "keccak_test.moc"
