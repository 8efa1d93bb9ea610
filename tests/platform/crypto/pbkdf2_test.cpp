/*
 * Checks pbkdf2HmacSha512 in two ways: against fixed published keys, and against Qt's own PBKDF2
 * for inputs that have no published key. The fixed vectors tie the result to the standard, while
 * the comparison makes edge cases cheap to add, since a row there needs inputs only. The last slot
 * covers arguments for which no key can be derived and expects CryptoError.
 */
#include "platform/crypto/crypto_error.h"
#include "platform/crypto/pbkdf2.h"

#include <QPasswordDigestor>
#include <QTest>

using namespace cascalux::crypto;

class Pbkdf2Test : public QObject {
    Q_OBJECT

private slots:
    // The widely published PBKDF2-HMAC-SHA512 vectors (the RFC 6070 inputs with SHA-512).
    void matchesPublishedVectors_data() {
        QTest::addColumn<QByteArray>("password");
        QTest::addColumn<QByteArray>("salt");
        QTest::addColumn<int>("rounds");
        QTest::addColumn<QByteArray>("key");
        QTest::newRow("1 round") << QByteArray("password") << QByteArray("salt") << 1
                                 << QByteArray::fromHex(
                                        "867f70cf1ade02cff3752599a3a53dc4af34c7a669815ae5d51355"
                                        "4e1c8cf252c02d470a285a0501bad999bfe943c08f050235d7d68b"
                                        "1da55e63f73b60a57fce");
        QTest::newRow("2 rounds") << QByteArray("password") << QByteArray("salt") << 2
                                  << QByteArray::fromHex(
                                         "e1d9c16aa681708a45f5c7c4e215ceb66e011a2e9f0040713f18a"
                                         "efdb866d53cf76cab2868a39b9f7840edce4fef5a82be67335c77"
                                         "a6068e04112754f27ccf4e");
        QTest::newRow("4096 rounds")
            << QByteArray("password") << QByteArray("salt") << 4096
            << QByteArray::fromHex("d197b1b33db0143e018b12f3d1d1479e6cdebdcc97c5c0f87f6"
                                   "902e072f457b5143f30602641b3d55cd335988cb36b84376060"
                                   "ecd532e039b742a239434af2d5");
        // The password is 24 bytes and the salt 36, both still shorter than one 128-byte HMAC
        // block.
        QTest::newRow("long inputs")
            << QByteArray("passwordPASSWORDpassword")
            << QByteArray("saltSALTsaltSALTsaltSALTsaltSALTsalt") << 4096
            << QByteArray::fromHex("8c0511f4c6e597c6ac6315d8f0362e225f3c501495ba23b868c005174dc4ee"
                                   "71115b59f9e60cd9532fa33e0f75aefe30225c583a186cd82bd4daea9724a3"
                                   "d3b8");
    }
    void matchesPublishedVectors() {
        QFETCH(QByteArray, password);
        QFETCH(QByteArray, salt);
        QFETCH(int, rounds);
        QFETCH(QByteArray, key);
        // The expected key's own size is passed as the output length, so a row with a shortened
        // key would still pass on its prefix; each key here is the full 64 bytes.
        QCOMPARE(pbkdf2HmacSha512(password, salt, rounds, key.size()).toByteArray(), key);
    }

    // Qt's generic PBKDF2 as the reference around the edges: empty inputs, key lengths around
    // the 128-byte HMAC block (longer keys are hashed first), output over several 64-byte
    // blocks, few and many rounds.
    void agreesWithQtsPbkdf2_data() {
        QTest::addColumn<QByteArray>("password");
        QTest::addColumn<QByteArray>("salt");
        QTest::addColumn<int>("rounds");
        QTest::addColumn<int>("length");
        QTest::newRow("empty password and salt") << QByteArray() << QByteArray() << 3 << 64;
        // This row and the next two step over the block size: 127 bytes are padded, 128 fill the
        // block exactly, and 129 are replaced by their 64-byte hash. An off-by-one in that choice
        // changes just one of the three results.
        QTest::newRow("127-byte password") << QByteArray(127, 'p') << QByteArray("s") << 5 << 64;
        QTest::newRow("128-byte password") << QByteArray(128, 'p') << QByteArray("s") << 5 << 64;
        QTest::newRow("129-byte password") << QByteArray(129, 'p') << QByteArray("s") << 5 << 64;
        QTest::newRow("300-byte salt") << QByteArray("pw") << QByteArray(300, 's') << 2 << 64;
        QTest::newRow("1 byte out") << QByteArray("pw") << QByteArray("salt") << 7 << 1;
        // One byte more than a SHA-512 output, so a second block has to be derived and all but its
        // first byte dropped.
        QTest::newRow("65 bytes out") << QByteArray("pw") << QByteArray("salt") << 7 << 65;
        // 200 = 3 * 64 + 8: three whole blocks and 8 bytes of a fourth, which also checks that the
        // block counter advances.
        QTest::newRow("200 bytes out") << QByteArray("pw") << QByteArray("salt") << 7 << 200;
        // These are the parameters BIP-39 uses to turn a recovery phrase into a seed: the phrase
        // as password, "mnemonic" plus the passphrase as salt, 2048 rounds and 64 bytes out.
        QTest::newRow("seed-like, 2048 rounds")
            << QByteArray("legal winner thank year wave sausage worth useful legal winner thank "
                          "yellow")
            << QByteArray("mnemonicTREZOR") << 2048 << 64;
    }
    void agreesWithQtsPbkdf2() {
        QFETCH(QByteArray, password);
        QFETCH(QByteArray, salt);
        QFETCH(int, rounds);
        QFETCH(int, length);
        QCOMPARE(pbkdf2HmacSha512(password, salt, rounds, length).toByteArray(),
                 QPasswordDigestor::deriveKeyPbkdf2(QCryptographicHash::Sha512, password, salt,
                                                    rounds, length));
    }

    void rejectsNonPositiveRoundsOrLength() {
        // Each call has just one bad argument, so neither check can hide the absence of the other.
        QVERIFY_THROWS_EXCEPTION(CryptoError, pbkdf2HmacSha512("pw", "salt", 0, 64));
        QVERIFY_THROWS_EXCEPTION(CryptoError, pbkdf2HmacSha512("pw", "salt", 1, 0));
    }
};

QTEST_GUILESS_MAIN(Pbkdf2Test)
#include "pbkdf2_test.moc"
