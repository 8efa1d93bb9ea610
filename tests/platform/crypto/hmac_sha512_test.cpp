/*
 * Checks hmacSha512 against two independent references. Published vectors give fixed results for
 * short and long keys and data, and Qt's own HMAC supplies the expected value for empty input and
 * for key lengths around the block size. Both tests are driven by tables, with key and data passed
 * as raw bytes.
 */
#include "platform/crypto/hmac_sha512.h"

#include <QMessageAuthenticationCode>
#include <QTest>

using namespace cascalux::crypto;

class HmacSha512Test : public QObject {
    Q_OBJECT

private slots:
    // RFC 4231, test cases 1-4, 6 and 7 (case 5 is a truncated output).
    void matchesPublishedVectors_data() {
        QTest::addColumn<QByteArray>("key");
        QTest::addColumn<QByteArray>("data");
        QTest::addColumn<QByteArray>("mac");
        // The constructor with a count and a character repeats that byte, so this key is 20 bytes
        // of 0x0b and not a text.
        QTest::newRow("1")
            << QByteArray(20, '\x0b') << QByteArray("Hi There")
            << QByteArray::fromHex(
                   "87aa7cdea5ef619d4ff0b4241a1d6cb02379f4e2ce4ec2787ad0b30545e17cde"
                   "daa833b7d6b8a702038b274eaea3f4e4be9d914eeb61f1702e696c203a126854");
        QTest::newRow("2")
            << QByteArray("Jefe") << QByteArray("what do ya want for nothing?")
            << QByteArray::fromHex(
                   "164b7a7bfcf819e2e395fbe73b56e0a387bd64222e831fd610270cd7ea250554"
                   "9758bf75c05a994a6d034f65f8f0e6fdcaeab1a34d4a6b4b636e070a38bce737");
        QTest::newRow("3")
            << QByteArray(20, '\xaa') << QByteArray(50, '\xdd')
            << QByteArray::fromHex(
                   "fa73b0089d56a284efb0f0756c890be9b1b5dbdd8ee81a3655f83e33b2279d39"
                   "bf3e848279a722c806b485a47e67c807b946a337bee8942674278859e13292fb");
        QTest::newRow("4")
            << QByteArray::fromHex("0102030405060708090a0b0c0d0e0f10111213141516171819")
            << QByteArray(50, '\xcd')
            << QByteArray::fromHex(
                   "b0ba465637458c6990e5a8c5f61d4af7e576d97ff94b872de76f8050361ee3db"
                   "a91ca5c11aa25eb4d679275cc5788063a5f19741120c4f2de2adebeb10a298dd");
        // SHA-512 works on 128-byte blocks. A key of 131 bytes does not fit, so HMAC first
        // replaces it with its 64-byte digest; this row fails if that step is left out.
        QTest::newRow("6: key longer than a block")
            << QByteArray(131, '\xaa')
            << QByteArray("Test Using Larger Than Block-Size Key - Hash Key First")
            << QByteArray::fromHex(
                   "80b24263c7c1a3ebb71493c1dd7be8b49b46d1f41b4aeec1121b013783f8f352"
                   "6b56d037e05f2598bd0fd2215d6a1e5295e64f73f63f0aec8b915a985d786598");
        // The data is longer than 128 bytes too, so the inner hash has to carry its state over
        // several blocks after the key has been shortened.
        QTest::newRow("7: key and data longer than a block")
            << QByteArray(131, '\xaa')
            << QByteArray("This is a test using a larger than block-size key and a larger than "
                          "block-size data. The key needs to be hashed before being used by the "
                          "HMAC algorithm.")
            << QByteArray::fromHex(
                   "e37b6a775dc87dbaa4dfa9f96e5e3ffddebd71f8867289865df5a32d20cdc944"
                   "b6022cac3c4982b10d5eeb55c3e4de15134676fb6de0446065c97440fa8c6a58");
    }
    void matchesPublishedVectors() {
        QFETCH(QByteArray, key);
        QFETCH(QByteArray, data);
        QFETCH(QByteArray, mac);
        QCOMPARE(hmacSha512(key, data).toByteArray(), mac);
    }

    // Qt's HMAC as the reference where the vectors say nothing: empty inputs and keys around
    // the 128-byte block.
    void agreesWithQtsHmac_data() {
        QTest::addColumn<QByteArray>("key");
        QTest::addColumn<QByteArray>("data");
        QTest::newRow("empty key and data") << QByteArray() << QByteArray();
        QTest::newRow("empty key") << QByteArray() << QByteArray("Bitcoin seed");
        QTest::newRow("empty data") << QByteArray("Bitcoin seed") << QByteArray();
        // The three lengths take different paths: 127 bytes are padded with one zero byte, 128
        // fill the block exactly and are used as they are, and 129 are hashed first. A comparison
        // that is off by one, such as hashing at 128 already, shows up in the middle row.
        QTest::newRow("127-byte key") << QByteArray(127, 'k') << QByteArray("d");
        QTest::newRow("128-byte key") << QByteArray(128, 'k') << QByteArray("d");
        QTest::newRow("129-byte key") << QByteArray(129, 'k') << QByteArray("d");
    }
    void agreesWithQtsHmac() {
        QFETCH(QByteArray, key);
        QFETCH(QByteArray, data);
        // Qt takes the message first and the key second, the reverse of hmacSha512. Swapping them
        // would still compile, as both are byte arrays, but would compare different calculations.
        QCOMPARE(hmacSha512(key, data).toByteArray(),
                 QMessageAuthenticationCode::hash(data, key, QCryptographicHash::Sha512));
    }
};

QTEST_GUILESS_MAIN(HmacSha512Test)
#include "hmac_sha512_test.moc"
