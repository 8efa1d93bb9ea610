/*
 * Checks the BIP-39 code from the word list through to the BIP-32 master key. Published vectors
 * take entropy to a recovery phrase, the phrase to a seed and the seed to a private key and chain
 * code, while other tables hold phrases and entropy lengths that must be refused. Qt Test runs a
 * slot once for each row that the matching _data slot adds, and the values travel by column name.
 * The word list test reads a file below CASCALUX_SOURCE_DIR, so that variable must be set when the
 * program runs.
 */
#include "extended_key_text.h"
#include "platform/crypto/bip32.h"
#include "platform/crypto/bip39.h"
#include "platform/crypto/crypto_error.h"

#include <QCryptographicHash>
#include <QFile>
#include <QTest>

using namespace cascalux::crypto;

namespace {

// A valid phrase for 16 bytes of 0x7f, which the rejection tests damage in one way at a time. Its
// last word, "yellow", has six letters, and the rows that use chopped(6) rely on that: they cut
// off exactly this word and keep the space before it. Changing the phrase means checking those
// rows again.
const QString legalWinner =
    QStringLiteral("legal winner thank year wave sausage worth useful legal winner thank yellow");

// Reads the variable at each call. When it is unset the result is "/" plus the relative path, so
// opening the file fails and the test reports the path it tried.
QString sourcePath(const QString& relative) {
    return qEnvironmentVariable("CASCALUX_SOURCE_DIR") + QLatin1Char('/') + relative;
}

} // namespace

class Bip39Test : public QObject {
    Q_OBJECT

private slots:
    // Works in two steps: the digest fixes the bytes of the file, then the file serves as the
    // reference for the list the program uses. A mismatch in the first step ends the test, so the
    // list is only compared with a file that has the expected contents.
    void wordListFileIsTheStandardList() {
        QFile file(sourcePath(QStringLiteral("platform/crypto/bip39_english.txt")));
        QVERIFY2(file.open(QIODevice::ReadOnly), qPrintable(file.fileName()));
        const QByteArray text = file.readAll();
        // Hashes the raw bytes, as the file is opened without text conversion. A changed word, a
        // different order or CRLF line endings would all alter the digest.
        QCOMPARE(QCryptographicHash::hash(text, QCryptographicHash::Sha256).toHex(),
                 QByteArray("2f5eed53a4727b4bf8880d8f3f199efc90e58503646d9ff8eff3a2ed3b24dbda"));
        // join puts a newline between words but not after the last one, hence the extra newline to
        // match the end of the file. Comparing one long string checks the words, their order and
        // their number together.
        QCOMPARE(bip39EnglishWords().join(QLatin1Char('\n')) + QLatin1Char('\n'),
                 QString::fromLatin1(text));
    }

    // The BIP-39 English vectors (passphrase "TREZOR"): entropy, mnemonic, seed and the master
    // key of that seed.
    void followsThePublishedVectors_data() {
        // The names and types of these columns must match the QFETCH lines of the test, since Qt
        // looks them up by text at run time and the compiler cannot catch a difference.
        QTest::addColumn<QByteArray>("entropy");
        QTest::addColumn<QString>("mnemonic");
        QTest::addColumn<QByteArray>("seed");
        QTest::addColumn<QString>("masterXprv");
        // Takes plain literals so that a vector can be pasted as printed. The compiler joins
        // neighbouring literals before the call, so the places where a seed or key is split have
        // no effect on its value.
        const auto row = [](const char* entropy, const char* mnemonic, const char* seed,
                            const char* xprv) {
            // The entropy in hex becomes the row name, so a failure names its vector. It goes
            // through "%s" because addRow expects a printf format as its first argument.
            QTest::addRow("%s", entropy)
                << QByteArray::fromHex(entropy) << QString::fromLatin1(mnemonic)
                << QByteArray::fromHex(seed) << QString::fromLatin1(xprv);
        };
        row("00000000000000000000000000000000",
            "abandon abandon abandon abandon abandon abandon abandon abandon abandon abandon "
            "abandon about",
            "c55257c360c07c72029aebc1b53c05ed0362ada38ead3e3e9efa3708e53495531f09a6987599d18264c1e1"
            "c9"
            "2f2cf141630c7a3c4ab7c81b2f001698e7463b04",
            "xprv9s21ZrQH143K3h3fDYiay8mocZ3afhfULfb5GX8kCBdno77K4HiA15Tg23wpbeF1pLfs1c5SPmYHrEpTuu"
            "Rh"
            "xMwvKDwqdKiGJS9XFKzUsAF");
        // Eight words carry 88 bits, which is exactly 11 bytes, so with one byte repeated the
        // words start again after "useful". The last word holds the 7 remaining entropy bits and 4
        // checksum bits: "yellow" is index 2040, binary 1111111 1000.
        row("7f7f7f7f7f7f7f7f7f7f7f7f7f7f7f7f",
            "legal winner thank year wave sausage worth useful legal winner thank yellow",
            "2e8905819b8723fe2c1d161860e5ee1830318dbf49a83bd451cfb8440c28bd6fa457fe1296106559a3c809"
            "37"
            "a1c1069be3a3a5bd381ee6260e8d9739fce1f607",
            "xprv9s21ZrQH143K2gA81bYFHqU68xz1cX2APaSq5tt6MFSLeXnCKV1RVUJt9FWNTbrrryem4ZckN8k4Ls1H6n"
            "wd"
            "vDTvnV7zEXs2HgPezuVccsq");
        row("80808080808080808080808080808080",
            "letter advice cage absurd amount doctor acoustic avoid letter advice cage above",
            "d71de856f81a8acc65e6fc851a38d4d7ec216fd0796d0a6827a3ad6ed5511a30fa280f12eb2e47ed2ac03b"
            "5c"
            "462a0358d18d69fe4f985ec81778c1b370b652a8",
            "xprv9s21ZrQH143K2shfP28KM3nr5Ap1SXjz8gc2rAqqMEynmjt6o1qboCDpxckqXavCwdnYds6yBHZGKHv7ef"
            "2e"
            "TXy461PXUjBFQg6PrwY4Gzq");
        // Here 11 words of 11 one-bits use 121 of the 128 entropy bits. The last word joins the 7
        // bits left over with the checksum 0101, giving binary 11111110101 or index 2037, "wrong",
        // instead of another "zoo".
        row("ffffffffffffffffffffffffffffffff", "zoo zoo zoo zoo zoo zoo zoo zoo zoo zoo zoo wrong",
            "ac27495480225222079d7be181583751e86f571027b0497b5b5d11218e0a8a13332572917f0f8e5a589620"
            "c6"
            "f15b11c61dee327651a14c34e18231052e48c069",
            "xprv9s21ZrQH143K2V4oox4M8Zmhi2Fjx5XK4Lf7GKRvPSgydU3mjZuKGCTg7UPiBUD7ydVPvSLtg9hjp7MQTY"
            "sW"
            "67rZHAXeccqYqrsx8LcXnyd");
        row("000000000000000000000000000000000000000000000000",
            "abandon abandon abandon abandon abandon abandon abandon abandon abandon abandon "
            "abandon abandon abandon abandon abandon abandon abandon agent",
            "035895f2f481b1b0f01fcf8c289c794660b289981a78f8106447707fdd9666ca06da5a9a565181599b79f5"
            "3b"
            "844d8a71dd9f439c52a3d7b3e8a79c906ac845fa",
            "xprv9s21ZrQH143K3mEDrypcZ2usWqFgzKB6jBBx9B6GfC7fu26X6hPRzVjzkqkPvDqp6g5eypdk6cyhGnBngb"
            "je"
            "HTe4LsuLG1cCmKJka5SMkmU");
        row("808080808080808080808080808080808080808080808080",
            "letter advice cage absurd amount doctor acoustic avoid letter advice cage "
            "absurd amount doctor acoustic avoid letter always",
            "107d7c02a5aa6f38c58083ff74f04c607c2d2c0ecc55501dadd72d025b751bc27fe913ffb796f841c49b1d"
            "33"
            "b610cf0e91d3aa239027f5e99fe4ce9e5088cd65",
            "xprv9s21ZrQH143K3VPCbxbUtpkh9pRG371UCLDz3BjceqP1jz7XZsQ5EnNkYAEkfeZp62cDNj13ZTEVG1TEro"
            "9s"
            "Z9grfRmcYWLBhCocViKEJae");
        // 24 bytes are 192 bits; with one checksum bit for every 32 bits of entropy that makes 198
        // bits, or 18 words of 11 bits.
        row("ffffffffffffffffffffffffffffffffffffffffffffffff",
            "zoo zoo zoo zoo zoo zoo zoo zoo zoo zoo zoo zoo zoo zoo zoo zoo zoo when",
            "0cd6e5d827bb62eb8fc1e262254223817fd068a74b5b449cc2f667c3f1f985a76379b43348d952e2265b4c"
            "d1"
            "29090758b3e3c2c49103b5051aac2eaeb890a528",
            "xprv9s21ZrQH143K36Ao5jHRVhFGDbLP6FCx8BEEmpru77ef3bmA928BxsqvVM27WnvvyfWywiFN8K6yToqMaG"
            "Yf"
            "zS6Db1EHAXT5TuyCLBXUfdm");
        row("0000000000000000000000000000000000000000000000000000000000000000",
            "abandon abandon abandon abandon abandon abandon abandon abandon abandon abandon "
            "abandon abandon abandon abandon abandon abandon abandon abandon abandon abandon "
            "abandon abandon abandon art",
            "bda85446c68413707090a52022edd26a1c9462295029f2e60cd7c4f2bbd3097170af7a4d73245cafa9c3cc"
            "a8"
            "d561a7c3de6f5d4a10be8ed2a5e608d68f92fcc8",
            "xprv9s21ZrQH143K32qBagUJAMU2LsHg3ka7jqMcV98Y7gVeVyNStwYS3U7yVVoDZ4btbRNf4h6ibWpY22iRmX"
            "q3"
            "5qgLs79f312g2kj5539ebPM");
        row("7f7f7f7f7f7f7f7f7f7f7f7f7f7f7f7f7f7f7f7f7f7f7f7f7f7f7f7f7f7f7f7f",
            "legal winner thank year wave sausage worth useful legal winner thank year wave "
            "sausage worth useful legal winner thank year wave sausage worth title",
            "bc09fca1804f7e69da93c2f2028eb238c227f2e9dda30cd63699232578480a4021b146ad717fbb7e451ce9"
            "eb"
            "835f43620bf5c514db0f8add49f5d121449d3e87",
            "xprv9s21ZrQH143K3Y1sd2XVu9wtqxJRvybCfAetjUrMMco6r3v9qZTBeXiBZkS8JxWbcGJZyio8TrZtm6pkbz"
            "G8"
            "SYt1sxwNLh3Wx7to5pgiVFU");
        // The longest form: 256 bits of entropy and 8 of checksum make 264 bits, or 24 words. The
        // last word then carries only 3 bits of entropy.
        row("ffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffff",
            "zoo zoo zoo zoo zoo zoo zoo zoo zoo zoo zoo zoo zoo zoo zoo zoo zoo zoo zoo zoo "
            "zoo zoo zoo vote",
            "dd48c104698c30cfe2b6142103248622fb7bb0ff692eebb00089b32d22484e1613912f0a5b694407be899f"
            "fd"
            "31ed3992c456cdf60f5d4564b8ba3f05a69890ad",
            "xprv9s21ZrQH143K2WFF16X85T2QCpndrGwx6GueB72Zf3AHwHJaknRXNF37ZmDrtHrrLSHvbuRejXcnYxoZKv"
            "Rq"
            "uTPyp2JiNG3XcjQyzSEgqCB");
        row("9e885d952ad362caeb4efe34a8e91bd2",
            "ozone drill grab fiber curtain grace pudding thank cruise elder eight picnic",
            "274ddc525802f7c828d8ef7ddbcdc5304e87ac3535913611fbbfa986d0c9e5476c91689f9c8a54fd55bd38"
            "60"
            "6aa6a8595ad213d4c9c9f9aca3fb217069a41028",
            "xprv9s21ZrQH143K2oZ9stBYpoaZ2ktHj7jLz7iMqpgg1En8kKFTXJHsjxry1JbKH19YrDTicVwKPehFKTbmax"
            "gV"
            "Ec5TpHdS1aYhB2s9aFJBeJH");
        row("6610b25967cdcca9d59875f5cb50b0ea75433311869e930b",
            "gravity machine north sort system female filter attitude volume fold club stay "
            "feature office ecology stable narrow fog",
            "628c3827a8823298ee685db84f55caa34b5cc195a778e52d45f59bcf75aba68e4d7590e101dc414bc1bbd5"
            "73"
            "7666fbbef35d1f1903953b66624f910feef245ac",
            "xprv9s21ZrQH143K3uT8eQowUjsxrmsA9YUuQQK1RLqFufzybxD6DH6gPY7NjJ5G3EPHjsWDrs9iivSbmvjc9D"
            "QJ"
            "bJGatfa9pv4MZ3wjr8qWPAK");
        row("68a79eaca2324873eacc50cb9c6eca8cc68ea5d936f98787c60c7ebc74e6ce7c",
            "hamster diagram private dutch cause delay private meat slide toddler razor book "
            "happy fancy gospel tennis maple dilemma loan word shrug inflict delay length",
            "64c87cde7e12ecf6704ab95bb1408bef047c22db4cc7491c4271d170a1b213d20b385bc1588d9c7b38f1b3"
            "9d"
            "415665b8a9030c9ec653d75e65f847d8fc1fc440",
            "xprv9s21ZrQH143K2XTAhys3pMNcGn261Fi5Ta2Pw8PwaVPhg3D8DWkzWQwjTJfskj8ofb81i9NP2cUNKxwjue"
            "JH"
            "HMQAnxtivTA75uUFqPFeWzk");
        row("c0ba5a8e914111210f2bd131f3d5e08d",
            "scheme spot photo card baby mountain device kick cradle pact join borrow",
            "ea725895aaae8d4c1cf682c1bfd2d358d52ed9f0f0591131b559e2724bb234fca05aa9c02c57407e04ee9d"
            "c3"
            "b454aa63fbff483a8b11de949624b9f1831a9612",
            "xprv9s21ZrQH143K3FperxDp8vFsFycKCRcJGAFmcV7umQmcnMZaLtZRt13QJDsoS5F6oYT6BB4sS6zmTmyQAE"
            "kJ"
            "KxJ7yByDNtRe5asP2jFGhT6");
        // 20 bytes give 160 + 5 = 165 bits, or 15 words. This row and the 28-byte one below (224 +
        // 7 = 231 bits, 21 words) cover the two lengths that the rows above leave out.
        row("d292b36884b647974ff2167649e8255c8226a942",
            "spoon night surface annual good slight divert drift iron exercise announce "
            "ribbon carbon feed answer",
            "1c662e030a65b8e943a7f7fb304a1ecf415dcd1c99bfd587efae245ca9270058e853df0070abe61af15275"
            "6c"
            "63a0b67ed74bf6e916b112289499e6052ccacc19",
            "xprv9s21ZrQH143K3pskpuVw5DMEBZ1hWZnVxwTpPc4QqjCPHbinjx5dyosHqPubQbGRoKdPci6hYRdr2QNDc2"
            "Gw"
            "hCpSEAtKMrsjiBbYJJLfFj9");
        row("608945c274e181d9376c651255db6481ccb525532554eaea611cbbd1",
            "gauge enforce identify truth blossom uncle tank million banner put summer "
            "adjust slender naive erode pride turtle fantasy elbow jeans bar",
            "79da8e9aaeea7b28f9045fb0e4763fef5a7aae300b34c9f32aa8bb9a4aacd99896943beb22bbf9b5064665"
            "8f"
            "d72cdf993b16a7cb5b7a77d1b443cf41f5183067",
            "xprv9s21ZrQH143K2Cy1ePyrB2tRcm97F6YFMzDZkhy9QS6PeCDtiDuZLrtt9WBfWhXEz8W5KbSnF7nWBKFzSt"
            "fs"
            "8UPeyzbrCPPbHLC25HB8aFe");
    }
    // Follows one vector through each stage in turn. A failed comparison returns at once, so the
    // first stage reported is the first one that went wrong.
    void followsThePublishedVectors() {
        QFETCH(QByteArray, entropy);
        QFETCH(QString, mnemonic);
        QFETCH(QByteArray, seed);
        QFETCH(QString, masterXprv);
        QCOMPARE(entropyToMnemonic(entropy), mnemonic);
        QVERIFY(isValidMnemonic(mnemonic));
        // All these vectors share one passphrase, so it is written here and has no column. A row
        // made with a different passphrase would need one.
        QCOMPARE(mnemonicToSeed(mnemonic, u"TREZOR").toByteArray(), seed);
        // A text that fails to decode comes back with empty fields, which cannot equal a 32-byte
        // key, so a mistyped xprv makes the row fail instead of passing unnoticed.
        const ExtendedKeyText expected = decodeExtendedPrivateKey(masterXprv);
        // Starts from the seed of the row, not from the one computed above, so this stage is
        // measured against published input alone.
        const ExtendedKey master = masterKeyFromSeed(seed);
        QCOMPARE(master.privateKey.toByteArray(), expected.privateKey);
        QCOMPARE(master.chainCode.toByteArray(), expected.chainCode);
    }

    void rejectsInvalidMnemonics_data() {
        QTest::addColumn<QString>("mnemonic");
        QTest::newRow("empty") << "";
        // "year" is index 2039, binary 1111111 0111. The entropy bits are those of "yellow" and
        // only the checksum differs, 0111 instead of 1000, so nothing but the checksum test can
        // refuse this phrase.
        QTest::newRow("wrong checksum word") << legalWinner.chopped(6) + "year";
        // Shares its first four letters with "yellow", so a lookup by prefix would wrongly accept
        // it.
        QTest::newRow("unknown word") << legalWinner.chopped(6) + "yellowish";
        // section counts fields from 0, so starting at 1 drops the first word and leaves 11 listed
        // words.
        QTest::newRow("11 words") << legalWinner.section(QLatin1Char(' '), 1);
        QTest::newRow("13 words") << "abandon " + legalWinner;
        QTest::newRow("upper case") << legalWinner.toUpper();
        // replace changes the string it is called on, so it works on a copy and leaves the shared
        // constant alone. The words stay correct here; only the spacing is wrong.
        QTest::newRow("double space") << QString(legalWinner).replace(" thank", "  thank");
        QTest::newRow("trailing space") << legalWinner + " ";
        QTest::newRow("tab separator") << QString(legalWinner).replace(' ', '\t');
        // 27 is a multiple of three like the accepted word counts, so a check for divisibility
        // alone would let it through. It lies above the limit of 24.
        QTest::newRow("27 words") << QString("zoo ").repeated(26) + "zoo";
    }
    void rejectsInvalidMnemonics() {
        QFETCH(QString, mnemonic);
        QVERIFY(!isValidMnemonic(mnemonic));
    }

    void rejectsEntropyOfOtherLengths_data() {
        QTest::addColumn<int>("length");
        // Accepted lengths are 16, 20, 24, 28 and 32 bytes. 15, 17 and 33 sit just beside the
        // limits and are no multiples of four; 0, 12 and 36 are multiples of four but out of
        // range, so both conditions are tested.
        for (const int length : {0, 12, 15, 17, 33, 36}) {
            QTest::addRow("%d bytes", length) << length;
        }
    }
    void rejectsEntropyOfOtherLengths() {
        QFETCH(int, length);
        QVERIFY_THROWS_EXCEPTION(CryptoError, entropyToMnemonic(QByteArray(length, '\x7f')));
    }

    void emptyPassphraseIsTheDefault() {
        QCOMPARE(mnemonicToSeed(legalWinner), mnemonicToSeed(legalWinner, u""));
        // Without this second check, a function that ignored its passphrase would pass the first
        // one.
        QVERIFY(mnemonicToSeed(legalWinner) != mnemonicToSeed(legalWinner, u"TREZOR"));
    }

    // BIP-39 salts with the NFKD form, so composed and decomposed accents give the same seed
    // (value cross-checked with ethers).
    void normalisesThePassphrase() {
        // The escapes spell out the two forms: one code point U+00E9 here, and "e" followed by the
        // combining accent U+0301 below. The second form is already NFKD, so only the first one
        // has to change.
        const QByteArray composed = mnemonicToSeed(legalWinner, u"caf\u00e9").toByteArray();
        QCOMPARE(mnemonicToSeed(legalWinner, u"cafe\u0301").toByteArray(), composed);
        // Equal seeds alone would not prove the right form, as composing both texts would make
        // them agree too. The fixed value ties the result to NFKD.
        QCOMPARE(composed, QByteArray::fromHex("f93aa90828b68e30e18c1adfa3153eb0e3c0514e950e4a8418"
                                               "1219899c2bea25de3b3a572b37248d8472e5e592a405ff9957"
                                               "9f6f5260538a5e38bfe60f6b9bbd"));
    }
};

QTEST_GUILESS_MAIN(Bip39Test)
#include "bip39_test.moc"
