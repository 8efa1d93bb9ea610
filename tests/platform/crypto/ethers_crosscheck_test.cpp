/*
 * Compares our wallet, signature, seed and hash functions with ethers on fresh random input. Each
 * test computes its own results first, collects the inputs in a JSON array, sends them to one run
 * of a Node script and compares the answers by position, so requests and local results must be
 * appended in the same order. A failed run yields an empty object, which the size check before
 * each loop turns into a test failure. The tests need node on PATH and CASCALUX_SOURCE_DIR in the
 * environment.
 */
#include "platform/crypto/bip39.h"
#include "platform/crypto/hex.h"
#include "platform/crypto/keccak.h"
#include "platform/crypto/personal_message.h"
#include "platform/crypto/private_key.h"
#include "platform/crypto/secure_random.h"
#include "platform/crypto/user_id_signature.h"
#include "platform/crypto/wallet_keys.h"

#include <QDateTime>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRandomGenerator>
#include <QStandardPaths>
#include <QTest>

using namespace cascalux::crypto;

namespace {

// All wallets go to the script in a single request, so a larger number costs more computing but no
// further process starts.
constexpr int walletCount = 12;

// A user ID shaped like the wallet's: 12 hexadecimal digits and the time in base 36.
QString randomUserId() {
    // Present-day milliseconds are below 36^8 (about 2.8 * 10^12) and take eight base-36 digits,
    // so right(8) keeps the whole time and fixes the length of the ID at 20 characters.
    const QString time = QString::number(QDateTime::currentMSecsSinceEpoch(), 36).right(8);
    return randomUuidV4().remove(QLatin1Char('-')).left(12) + time;
}

// Runs the ethers script on the request and returns its answer.
QJsonObject askEthers(const QJsonObject& request) {
    const QString node = QStandardPaths::findExecutable(QStringLiteral("node"));
    if (node.isEmpty()) {
        qWarning("node is not on PATH (scripts/setup installs it)");
        return {};
    }
    QProcess process;
    // Sends the script's error output to the test log and keeps standard output apart, so that
    // messages cannot mix with the JSON parsed below.
    process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process.start(node, {qEnvironmentVariable("CASCALUX_SOURCE_DIR") +
                         QStringLiteral("/devnet/crosscheck/crypto_wallet.js")});
    if (!process.waitForStarted()) {
        qWarning("cannot start node");
        return {};
    }
    process.write(QJsonDocument(request).toJson(QJsonDocument::Compact));
    // Marks the end of the input. A script that reads standard input to its end would otherwise
    // keep waiting until the timeout.
    process.closeWriteChannel();
    // Allows one minute for the whole batch. A timeout and a non-zero exit code are treated alike,
    // so partial output is not parsed.
    if (!process.waitForFinished(60000) || process.exitCode() != 0) {
        qWarning("the ethers script failed");
        return {};
    }
    // Output that is not valid JSON gives a null document, whose object is empty, so the caller
    // sees the same result as for a failed run.
    return QJsonDocument::fromJson(process.readAllStandardOutput()).object();
}

} // namespace

class EthersCrossCheckTest : public QObject {
    Q_OBJECT

private slots:
    // Random wallets made the way the game makes them, and the same inputs given to ethers:
    // recovery phrase, key and address must agree, ethers must recover our address from our
    // signatures, and (RFC 6979 being deterministic) produce byte-identical signatures.
    void walletsAndSignaturesAgreeWithEthers() {
        // Keeps our side of one wallet until the answer arrives. The message stays as raw bytes,
        // while both signatures are text, ready to compare with the JSON strings.
        struct Wallet {
            WalletKeys keys;
            QString userId;
            QString signature;
            QByteArray message;
            QString messageSignature;
        };
        QList<Wallet> wallets;
        QJsonArray walletRequests;
        for (int i = 0; i < walletCount; ++i) {
            // 16 bytes of entropy make a 12-word phrase.
            const QByteArray entropy = secureRandomBytes(16);
            Wallet wallet;
            wallet.keys = walletKeysFromEntropy(entropy);
            wallet.userId = randomUserId();
            wallet.signature = signUserId(wallet.userId, wallet.keys.privateKey);
            // The upper bound is excluded, so lengths run from 0 to 199 and an empty message can
            // occur.
            wallet.message = secureRandomBytes(QRandomGenerator::global()->bounded(0, 200));
            wallet.messageSignature = toHex(
                signPersonalMessage(PrivateKey::fromHex(wallet.keys.privateKey), wallet.message));
            wallets.append(wallet);
            walletRequests.append(QJsonObject{{"entropy", toHex(entropy)},
                                              {"userId", wallet.userId},
                                              {"signature", wallet.signature},
                                              {"message", toHex(wallet.message)},
                                              {"messageSignature", wallet.messageSignature}});
        }
        const QJsonObject answer = askEthers({{"wallets", walletRequests}});
        const QJsonArray results = answer.value("wallets").toArray();
        // QCOMPARE returns from the test on a mismatch, so the loop below cannot index past the
        // end of a short or empty answer.
        QCOMPARE(results.size(), walletCount);

        for (int i = 0; i < walletCount; ++i) {
            const Wallet& ours = wallets[i];
            const QJsonObject theirs = results[i].toObject();
            QCOMPARE(ours.keys.mnemonic, theirs.value("mnemonic").toString());
            QCOMPARE(ours.keys.privateKey, theirs.value("privateKey").toString());
            // The comparison is case-sensitive, so the mixed-case checksum of the address has to
            // agree as well as its digits.
            QCOMPARE(ours.keys.publicAddress, theirs.value("address").toString());
            QCOMPARE(theirs.value("signatureSigner").toString(), ours.keys.publicAddress);
            QCOMPARE(ours.signature, theirs.value("signature").toString());
            QCOMPARE(theirs.value("messageSigner").toString(), ours.keys.publicAddress);
            QCOMPARE(ours.messageSignature, theirs.value("messageSignature").toString());
        }
    }

    // Random recovery phrases of every length with passphrases that need NFKD (composed and
    // decomposed accents, compatibility characters) give the same BIP-39 seeds as ethers.
    void seedsAgreeWithEthers() {
        // Covers no passphrase, plain ASCII, composed and decomposed accents, and characters that
        // only compatibility decomposition changes, such as the "ﬁ" ligature and the circled
        // digit. The 200 letters make a salt longer than one 128-byte block of SHA-512.
        const QStringList passphrases{QString(),
                                      QStringLiteral("TREZOR"),
                                      QString::fromUtf8("ñandú"),
                                      QStringLiteral("cafe\u0301"),
                                      QString::fromUtf8("㍍ガバヴァ"),
                                      QString::fromUtf8("ﬁ ① Ǆ"),
                                      QString(200, 'x')};
        QJsonArray requests;
        QList<QByteArray> ours;
        for (const QString& passphrase : passphrases) {
            // These sizes give phrases of 12, 15, 18, 21 and 24 words. With seven passphrases that
            // makes 35 seeds in one request.
            for (const int entropyBytes : {16, 20, 24, 28, 32}) {
                const QString phrase = entropyToMnemonic(secureRandomBytes(entropyBytes));
                ours.append(mnemonicToSeed(phrase, passphrase).toByteArray());
                requests.append(QJsonObject{{"phrase", phrase}, {"passphrase", passphrase}});
            }
        }
        const QJsonObject answer = askEthers({{"seeds", requests}});
        const QJsonArray seeds = answer.value("seeds").toArray();
        QCOMPARE(seeds.size(), ours.size());
        for (int i = 0; i < ours.size(); ++i) {
            QCOMPARE(toHex(ours[i]), seeds[i].toString());
        }
    }

    // Lengths around Keccak's 136-byte block, where padding mistakes show.
    void keccakAgreesWithEthers() {
        // At 135 bytes a single byte is left in the block, so the first and last padding bits
        // share it; at 136 the block is full and padding needs another one. 271 to 273 repeat this
        // at the second block boundary.
        const QList<int> lengths{0, 1, 31, 32, 135, 136, 137, 271, 272, 273, 1000};
        QJsonArray inputs;
        QList<QByteArray> data;
        for (const int length : lengths) {
            data.append(secureRandomBytes(length));
            inputs.append(toHex(data.last()));
        }
        const QJsonObject answer = askEthers({{"keccakInputs", inputs}});
        const QJsonArray digests = answer.value("keccak").toArray();
        QCOMPARE(digests.size(), lengths.size());
        for (int i = 0; i < lengths.size(); ++i) {
            QCOMPARE(toHex(keccak256(data[i])), digests[i].toString());
        }
    }
};

QTEST_GUILESS_MAIN(EthersCrossCheckTest)
#include "ethers_crosscheck_test.moc"
