/*
 * Checks key derivation from a seed, the parsing of derivation paths and the refusal of bad input.
 * Published extended keys serve as the reference: each is decoded into its parts, which are
 * compared with what derivePath() returns for the same seed and path. A further test walks one
 * path step by step with deriveChild() to show that both ways agree. The remaining tests cover the
 * path syntax and the limits on seeds and parent keys.
 */
#include "extended_key_text.h"
#include "platform/crypto/bip32.h"
#include "platform/crypto/crypto_error.h"

#include <QTest>

using namespace cascalux::crypto;

namespace {

const QByteArray vector1Seed = QByteArray::fromHex("000102030405060708090a0b0c0d0e0f");
// At 64 bytes this is the longest seed accepted, as the 16 bytes of vector 1 are the shortest;
// rejectsSeedsOutsideBip32Lengths() tries one byte beyond either end.
const QByteArray vector2Seed = QByteArray::fromHex(
    "fffcf9f6f3f0edeae7e4e1dedbd8d5d2cfccc9c6c3c0bdbab7b4b1aeaba8a5a29f9c999693908d8a8784817e7b78"
    "75726f6c696663605d5a5754514e4b484542");
// Its master key starts with a zero byte, which hardened derivation must keep.
const QByteArray vector3Seed = QByteArray::fromHex(
    "4b381541583be4423346c643850da4b320e46a87ae3d2a4e6da11eba819cd4acba45d239319ac14f863b8d5ab5a0"
    "d0c64d2e8a1e7d1457df2e5a3c51c73235be");

} // namespace

class Bip32Test : public QObject {
    Q_OBJECT

private slots:
    // The BIP-32 test vectors 1, 2 and 3, as published.
    void derivesThePublishedVectors_data() {
        QTest::addColumn<QByteArray>("seed");
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("xprv");
        // Names each row after its vector and path, such as "1 m/0'", so that a failure shows the
        // step at which derivation went wrong.
        const auto row = [](const char* vector, const QByteArray& seed, const QString& path,
                            const QString& xprv) {
            QTest::addRow("%s %s", vector, qPrintable(path)) << seed << path << xprv;
        };
        row("1", vector1Seed, "m",
            "xprv9s21ZrQH143K3QTDL4LXw2F7HEK3wJUD2nW2nRk4stbPy6cq3jPPqjiChkVvvNKmPGJxWUtg6LnF5kejMR"
            "NN"
            "U3TGtRBeJgk33yuGBxrMPHi");
        row("1", vector1Seed, "m/0'",
            "xprv9uHRZZhk6KAJC1avXpDAp4MDc3sQKNxDiPvvkX8Br5ngLNv1TxvUxt4cV1rGL5hj6KCesnDYUhd7oWgT11"
            "eZ"
            "G7XnxHrnYeSvkzY7d2bhkJ7");
        row("1", vector1Seed, "m/0'/1",
            "xprv9wTYmMFdV23N2TdNG573QoEsfRrWKQgWeibmLntzniatZvR9BmLnvSxqu53Kw1UmYPxLgboyZQaXwTCg8M"
            "SY"
            "3H2EU4pWcQDnRnrVA1xe8fs");
        row("1", vector1Seed, "m/0'/1/2'",
            "xprv9z4pot5VBttmtdRTWfWQmoH1taj2axGVzFqSb8C9xaxKymcFzXBDptWmT7FwuEzG3ryjH4ktypQSAewRiN"
            "Mj"
            "ANTtpgP4mLTj34bhnZX7UiM");
        row("1", vector1Seed, "m/0'/1/2'/2",
            "xprvA2JDeKCSNNZky6uBCviVfJSKyQ1mDYahRjijr5idH2WwLsEd4Hsb2Tyh8RfQMuPh7f7RtyzTtdrbdqqsun"
            "u5"
            "Mm3wDvUAKRHSC34sJ7in334");
        row("1", vector1Seed, "m/0'/1/2'/2/1000000000",
            "xprvA41z7zogVVwxVSgdKUHDy1SKmdb533PjDz7J6N6mV6uS3ze1ai8FHa8kmHScGpWmj4WggLyQjgPie1rFSr"
            "uo"
            "UihUZREPSL39UNdE3BBDu76");
        row("2", vector2Seed, "m",
            "xprv9s21ZrQH143K31xYSDQpPDxsXRTUcvj2iNHm5NUtrGiGG5e2DtALGdso3pGz6ssrdK4PFmM8NSpSBHNqPq"
            "m5"
            "5Qn3LqFtT2emdEXVYsCzC2U");
        row("2", vector2Seed, "m/0",
            "xprv9vHkqa6EV4sPZHYqZznhT2NPtPCjKuDKGY38FBWLvgaDx45zo9WQRUT3dKYnjwih2yJD9mkrocEZXo1ex8"
            "G8"
            "1dwSM1fwqWpWkeS3v86pgKt");
        // This hardened index is the largest there is: 2147483647 plus the offset of 2^31 gives
        // 0xffffffff, so arithmetic in signed 32-bit numbers would break here.
        row("2", vector2Seed, "m/0/2147483647'",
            "xprv9wSp6B7kry3Vj9m1zSnLvN3xH8RdsPP1Mh7fAaR7aRLcQMKTR2vidYEeEg2mUCTAwCd6vnxVrcjfy2kRgV"
            "sF"
            "awNzmjuHc2YmYRmagcEPdU9");
        row("2", vector2Seed, "m/0/2147483647'/1",
            "xprv9zFnWC6h2cLgpmSA46vutJzBcfJ8yaJGg8cX1e5StJh45BBciYTRXSd25UEPVuesF9yog62tGAQtHjXajP"
            "Pd"
            "bRCHuWS6T8XA2ECKADdw4Ef");
        row("2", vector2Seed, "m/0/2147483647'/1/2147483646'",
            "xprvA1RpRA33e1JQ7ifknakTFpgNXPmW2YvmhqLQYMmrj4xJXXWYpDPS3xz7iAxn8L39njGVyuoseXzU6rcxFL"
            "J8"
            "HFsTjSyQbLYnMpCqE2VbFWc");
        row("2", vector2Seed, "m/0/2147483647'/1/2147483646'/2",
            "xprvA2nrNbFZABcdryreWet9Ea4LvTJcGsqrMzxHx98MMrotbir7yrKCEXw7nadnHM8Dq38EGfSh6dqA9QWTye"
            "fM"
            "LEcBYJUuekgW4BYPJcr9E7j");
        row("3", vector3Seed, "m",
            "xprv9s21ZrQH143K25QhxbucbDDuQ4naNntJRi4KUfWT7xo4EKsHt2QJDu7KXp1A3u7Bi1j8ph3EGsZ9Xvz9dG"
            "uV"
            "rtHHs7pXeTzjuxBrCmmhgC6");
        row("3", vector3Seed, "m/0'",
            "xprv9uPDJpEQgRQfDcW7BkF7eTya6RPxXeJCqCJGHuCJ4GiRVLzkTXBAJMu2qaMWPrS7AANYqdq6vcBcBUdJCV"
            "VF"
            "ceUvJFjaPdGZ2y9WACViL4L");
    }
    void derivesThePublishedVectors() {
        QFETCH(QByteArray, seed);
        QFETCH(QString, path);
        QFETCH(QString, xprv);
        const ExtendedKeyText expected = decodeExtendedPrivateKey(xprv);
        const QList<quint32> indexes = parseDerivationPath(path);
        // The extended key records its own depth and last index. Comparing them with the parsed
        // path checks the parser and also that the row pairs the right key with the right path.
        // The master key has depth 0 and child number 0.
        QCOMPARE(expected.depth, indexes.size());
        QCOMPARE(expected.childNumber, indexes.isEmpty() ? 0u : indexes.last());

        const ExtendedKey key = derivePath(seed, path);
        // Both halves matter: the chain code takes no part in the key's own value, but a wrong one
        // would spoil every child derived from it.
        QCOMPARE(key.chainCode.toByteArray(), expected.chainCode);
        QCOMPARE(key.privateKey.toByteArray(), expected.privateKey);
    }

    void deriveChildStepsMatchDerivePath() {
        ExtendedKey key = masterKeyFromSeed(vector1Seed);
        // These are the indexes of m/0'/1/2'/2, where a hardened step is the plain index plus
        // hardenedOffset. Each result becomes the parent of the next step, so the order must
        // follow the path.
        for (const quint32 index : {hardenedOffset, 1u, hardenedOffset + 2, 2u}) {
            key = deriveChild(key, index);
        }
        const ExtendedKey direct = derivePath(vector1Seed, u"m/0'/1/2'/2");
        QCOMPARE(key.privateKey, direct.privateKey);
        QCOMPARE(key.chainCode, direct.chainCode);
    }

    void parsesDerivationPaths_data() {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QList<quint32>>("indexes");
        const quint32 h = hardenedOffset;
        QTest::newRow("master") << "m" << QList<quint32>{};
        QTest::newRow("ethereum account")
            << "m/44'/60'/0'/0/0" << QList<quint32>{h + 44, h + 60, h, 0, 0};
        QTest::newRow("h and H marks") << "m/44h/60H/7" << QList<quint32>{h + 44, h + 60, 7};
        // The two ends of the ranges: 2147483647 is the last plain index, h - 1, and with the mark
        // it becomes h + h - 1 = 0xffffffff.
        QTest::newRow("largest indexes")
            << "m/2147483647/2147483647'" << QList<quint32>{h - 1, 0xffffffffu};
        QTest::newRow("leading zeros") << "m/007" << QList<quint32>{7};
    }
    void parsesDerivationPaths() {
        QFETCH(QString, path);
        QFETCH(QList<quint32>, indexes);
        QCOMPARE(parseDerivationPath(path), indexes);
    }

    void rejectsMalformedPaths_data() {
        QTest::addColumn<QString>("path");
        QTest::newRow("empty") << "";
        QTest::newRow("no m") << "44'/60'";
        QTest::newRow("capital M") << "M/0";
        QTest::newRow("trailing slash") << "m/0/";
        QTest::newRow("empty component") << "m//0";
        QTest::newRow("mark only") << "m/'";
        QTest::newRow("two marks") << "m/0''";
        // 2147483648 would fit in 32 bits, but it equals the offset itself and would silently mean
        // the hardened index 0'.
        QTest::newRow("index too large") << "m/2147483648";
        // Cut to 32 bits this would be 1215752191, a valid plain index, so the parser has to
        // notice the overflow and not just check the result.
        QTest::newRow("overflow") << "m/99999999999";
        QTest::newRow("negative") << "m/-1";
        // General number parsers often accept a leading plus sign or blank, so these two rows make
        // sure that only digits pass.
        QTest::newRow("plus sign") << "m/+1";
        QTest::newRow("space") << "m/ 1";
        QTest::newRow("letters") << "m/x";
    }
    void rejectsMalformedPaths() {
        QFETCH(QString, path);
        QVERIFY_THROWS_EXCEPTION(CryptoError, parseDerivationPath(path));
    }

    void rejectsSeedsOutsideBip32Lengths() {
        QVERIFY_THROWS_EXCEPTION(CryptoError, masterKeyFromSeed(QByteArray(15, 'a')));
        QVERIFY_THROWS_EXCEPTION(CryptoError, masterKeyFromSeed(QByteArray(65, 'a')));
    }

    void rejectsMalformedParents() {
        // The length is right, but zero is not a valid private key and has no public key, which a
        // plain index such as 0 needs for derivation.
        const ExtendedKey zeroKey{SecretBytes(QByteArray(32, '\0')),
                                  SecretBytes(QByteArray(32, '\x01'))};
        QVERIFY_THROWS_EXCEPTION(CryptoError, deriveChild(zeroKey, 0));
        const ExtendedKey shortKey{SecretBytes(QByteArray(31, '\x01')),
                                   SecretBytes(QByteArray(32, '\x01'))};
        // A hardened index feeds the private key bytes straight into the hash without computing a
        // public key, so a key of 31 bytes must be refused on this route as well.
        QVERIFY_THROWS_EXCEPTION(CryptoError, deriveChild(shortKey, hardenedOffset));
    }
};

QTEST_GUILESS_MAIN(Bip32Test)
#include "bip32_test.moc"
