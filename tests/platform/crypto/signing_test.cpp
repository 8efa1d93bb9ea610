/*
 * Follows signing from the bare digest up to the user id. signDigest yields r, s and a recovery
 * id; signPersonalMessage signs the digest of the prefixed message and packs the result into 65
 * bytes; signUserId returns such a signature as hex text. The recover functions run the same path
 * backwards, so most signatures are checked twice: against fixed bytes and by finding the signer
 * again. Fixed vectors only work because signing is deterministic: a random nonce would give a
 * different, equally valid signature on every run.
 */
#include "platform/crypto/crypto_error.h"
#include "platform/crypto/ecdsa.h"
#include "platform/crypto/hex.h"
#include "platform/crypto/keccak.h"
#include "platform/crypto/personal_message.h"
#include "platform/crypto/private_key.h"
#include "platform/crypto/user_id_signature.h"

#include <QCryptographicHash>
#include <QTest>

using namespace cascalux::crypto;

namespace {

// This key belongs to anvilAddress below; the two must be changed together, and the fixed user id
// signatures depend on the key as well.
const QString anvilKey =
    QStringLiteral("0xac0974bec39a17e36ba4a6b4d238ff944bacb478cbed5efcae784d7bf4f2ff80");
const QString anvilAddress = QStringLiteral("0xf39fd6e51aad88f6f4ce6ab8827279cfffb92266");

// The example account of the web3.js documentation and its signature of "Some data".
const QString web3Key =
    QStringLiteral("0x4c0883a69102937d6231471b5dbb6204fe5129617082792ae468d01a3f362318");
const QString web3Address = QStringLiteral("0x2c7536e3605d9c16a7a3d7b1898e529396a65c23");
// 65 bytes: r in 0 to 31, s in 32 to 63 and v in byte 64. Here v is 0x1c = 28, which stands for
// recovery id 1.
const QByteArray web3Signature = QByteArray::fromHex(
    "b91467e570a6466aa9e9876cbcd013baba02900b8979d43fe208a4a4f339f5fd6007e74cd82e037b800186422fc2"
    "da167c747ef045e5d18a5f5d4300f8e1a0291c");

// n / 2: a low s is at most this.
const QByteArray halfCurveOrder =
    QByteArray::fromHex("7fffffffffffffffffffffffffffffff5d576e7357a4501ddfe92f46681b20a0");

// Only the RFC 6979 vectors use SHA-256; the other digests in these tests come from Keccak-256.
QByteArray sha256(const QByteArray& data) {
    return QCryptographicHash::hash(data, QCryptographicHash::Sha256);
}

} // namespace

class SigningTest : public QObject {
    Q_OBJECT

private slots:
    // The secp256k1 vectors for RFC 6979 (SHA-256 digests, s normalised low).
    void signDigestFollowsRfc6979_data() {
        QTest::addColumn<QString>("keyHex");
        QTest::addColumn<QByteArray>("message");
        QTest::addColumn<QByteArray>("r");
        QTest::addColumn<QByteArray>("s");
        QTest::addColumn<int>("recoveryId");
        // Key number one, padded to the full 64 digits that fromHex requires.
        const QString one = "0x" + QString(63, QLatin1Char('0')) + "1";
        QTest::newRow("key 1, Satoshi Nakamoto")
            << one << QByteArray("Satoshi Nakamoto")
            << QByteArray::fromHex(
                   "934b1ea10a4b3c1757e2b0c017d0b6143ce3c9a7e6a4a49860d7a6ab210ee3d8")
            << QByteArray::fromHex(
                   "2442ce9d2b916064108014783e923ec36b49743e2ffa1c4496f01a512aafd9e5")
            << 1;
        QTest::newRow("key 1, tears in rain")
            << one
            << QByteArray("All those moments will be lost in time, like tears in rain. Time to "
                          "die...")
            << QByteArray::fromHex(
                   "8600dbd41e348fe5c9465ab92d23e3db8b98b873beecd930736488696438cb6b")
            << QByteArray::fromHex(
                   "547fe64427496db33bf66019dacbf0039c04199abb0122918601db38a72cfc21")
            << 0;
        QTest::newRow("key n-1, Satoshi Nakamoto")
            << "0xfffffffffffffffffffffffffffffffebaaedce6af48a03bbfd25e8cd0364140"
            << QByteArray("Satoshi Nakamoto")
            << QByteArray::fromHex(
                   "fd567d121db66e382991534ada77a6bd3106f0a1098c231e47993447cd6af2d0")
            << QByteArray::fromHex(
                   "6b39cd0eb1bc8603e159ef5c20a5c8ad685a45b06ce9bebed3f153d10d93bed5")
            << 0;
    }
    void signDigestFollowsRfc6979() {
        QFETCH(QString, keyHex);
        QFETCH(QByteArray, message);
        QFETCH(QByteArray, r);
        QFETCH(QByteArray, s);
        QFETCH(int, recoveryId);
        const PrivateKey key = PrivateKey::fromHex(keyHex);
        const RecoverableSignature signature = signDigest(key, sha256(message));
        QCOMPARE(signature.r, r);
        QCOMPARE(signature.s, s);
        // Negating s to bring it into the low half also flips the parity held in the recovery id.
        // r and s could both match while the id is wrong, and recovery would then name another
        // key.
        QCOMPARE(signature.recoveryId, recoveryId);
        QCOMPARE(recoverPublicKey(sha256(message), signature), key.publicKey());
    }

    void signaturesHaveLowSAndRecoverTheSigner() {
        const PrivateKey key = PrivateKey::fromHex(anvilKey);
        for (int i = 0; i < 64; ++i) {
            // The digests are those of the texts "0" to "63". About half of all raw s values are
            // high, so 64 signatures practically always include some that had to be normalised.
            const QByteArray digest = keccak256(QByteArray::number(i));
            const RecoverableSignature signature = signDigest(key, digest);
            QCOMPARE(signature.r.size(), 32);
            QCOMPARE(signature.s.size(), 32);
            // QByteArray compares byte by byte from the front, which equals numeric order only for
            // big-endian values of the same length; the size checks above make sure of that.
            QVERIFY2(signature.s <= halfCurveOrder, qPrintable(toHex(signature.s)));
            QCOMPARE(recoverPublicKey(digest, signature), key.publicKey());
        }
    }

    void rejectsDigestsThatAreNot32Bytes() {
        const PrivateKey key = PrivateKey::fromHex(anvilKey);
        QVERIFY_THROWS_EXCEPTION(CryptoError, signDigest(key, QByteArray(31, 'a')));
        QVERIFY_THROWS_EXCEPTION(CryptoError, signDigest(key, QByteArray(33, 'a')));
    }

    void recoverRejectsMalformedSignatures_data() {
        QTest::addColumn<QByteArray>("r");
        QTest::addColumn<QByteArray>("s");
        QTest::addColumn<int>("recoveryId");
        // 32 bytes of 0x11 are nonzero and below n, so this value passes the range checks as r or
        // s, and each row fails only for the part it names.
        const QByteArray good(32, '\x11');
        QTest::newRow("r is zero") << QByteArray(32, '\0') << good << 0;
        QTest::newRow("s is zero") << good << QByteArray(32, '\0') << 0;
        QTest::newRow("r not below n") << QByteArray(32, '\xff') << good << 0;
        QTest::newRow("short r") << QByteArray(31, '\x11') << good << 0;
        // Recovery ids run from 0 to 3, so 4 and -1 are the nearest values outside.
        QTest::newRow("recovery id 4") << good << good << 4;
        QTest::newRow("recovery id -1") << good << good << -1;
    }
    void recoverRejectsMalformedSignatures() {
        QFETCH(QByteArray, r);
        QFETCH(QByteArray, s);
        QFETCH(int, recoveryId);
        QVERIFY_THROWS_EXCEPTION(CryptoError, recoverPublicKey(keccak256("x"), {r, s, recoveryId}));
    }

    void personalMessageMatchesThePublishedExample() {
        const PrivateKey key = PrivateKey::fromHex(web3Key);
        QCOMPARE(key.address(), web3Address);
        // The digest is checked apart from the signature, so a failure shows whether the message
        // prefix or the signing went wrong.
        QCOMPARE(personalMessageDigest("Some data"),
                 QByteArray::fromHex(
                     "1da44b586eb0729ff70a73c326926f6ed5a25f5b056e7f47fbc6e58d86871655"));
        QCOMPARE(signPersonalMessage(key, "Some data"), web3Signature);
    }

    void recoverPersonalMessageSignerAcceptsBothVForms_data() {
        QTest::addColumn<QByteArray>("signature");
        QTest::newRow("v = 28") << web3Signature;
        QByteArray zeroBased = web3Signature;
        // Some signers write the bare recovery id instead of adding 27: 28 - 27 = 1. r and s stay
        // the same, so both forms must lead to the same address.
        zeroBased[64] = 1;
        QTest::newRow("v = 1") << zeroBased;
    }
    void recoverPersonalMessageSignerAcceptsBothVForms() {
        QFETCH(QByteArray, signature);
        QCOMPARE(recoverPersonalMessageSigner("Some data", signature), web3Address);
        // Recovery does not fail for a different message; it usually yields some other address.
        // Callers must therefore compare the result with the address they expect.
        QVERIFY(recoverPersonalMessageSigner("Some other data", signature) != web3Address);
    }

    void recoverPersonalMessageSignerRejectsMalformedSignatures_data() {
        QTest::addColumn<QByteArray>("signature");
        QTest::newRow("64 bytes") << web3Signature.left(64);
        QTest::newRow("66 bytes") << web3Signature + '\0';
        // 2, 26 and 29 lie just outside the accepted pairs 0, 1 and 27, 28. 37 is a v from a
        // transaction bound to chain 1 (35 + 2 * 1), which has no place in a message signature.
        for (const int v : {2, 26, 29, 37}) {
            QByteArray wrongV = web3Signature;
            wrongV[64] = static_cast<char>(v);
            QTest::addRow("v = %d", v) << wrongV;
        }
    }
    void recoverPersonalMessageSignerRejectsMalformedSignatures() {
        QFETCH(QByteArray, signature);
        QVERIFY_THROWS_EXCEPTION(CryptoError, recoverPersonalMessageSigner("Some data", signature));
    }

    // Fixed vectors made with ethers: wallet.signMessage(getBytes(keccak256(toUtf8Bytes(id)))).
    void signUserIdMatchesEthers_data() {
        QTest::addColumn<QString>("userId");
        QTest::addColumn<QString>("signature");
        QTest::newRow("wallet-style id")
            << "3f2a9c1b7d4emj0k8x2q"
            << "0x73b98fc0dd8768c6004883c0d8cc6ce2850c55b30766589313639fc9c64f87c23212959b8ea346c0"
               "5986174a03e6387e231d1c81d80f43a5e94f0be2a10f364c1b";
        // The id is hashed as UTF-8, and the emoji lies outside the 16-bit range, so hashing the
        // UTF-16 or Latin-1 form would change the signature.
        QTest::newRow("non-ASCII id")
            << QString::fromUtf8("ñandú-🐣")
            << "0x854b30a9e0d2883da0a816480dbb1fd50092ae198267c9615246fd7a2407a71912b783ff27662ca4"
               "3db92887b961971eda210d6bccaf768af3a2074726f853af1c";
    }
    void signUserIdMatchesEthers() {
        QFETCH(QString, userId);
        QFETCH(QString, signature);
        QCOMPARE(signUserId(userId, anvilKey), signature);
        // mid(2) drops the "0x": the key is accepted with or without it and gives the same
        // signature.
        QCOMPARE(signUserId(userId, anvilKey.mid(2)), signature);
    }

    void signUserIdIsDeterministicWellFormedAndRecoverable() {
        const QString userId = QStringLiteral("0123456789abmj0k8x2q");
        const QString signature = signUserId(userId, anvilKey);
        QCOMPARE(signUserId(userId, anvilKey), signature);
        // 2 characters of prefix and 2 * 65 hex digits make 132.
        QCOMPARE(signature.size(), 132);
        QCOMPARE(signature, signature.toLower());
        QVERIFY(signature.startsWith(QLatin1String("0x")));
        // The last byte is v in its 27 or 28 form, 1b or 1c in hex, not the zero-based one.
        QVERIFY(signature.endsWith(QLatin1String("1b")) || signature.endsWith(QLatin1String("1c")));
        // The signed message is the 32 raw bytes of the id's hash, not the id or its hex text. A
        // verifier has to hash the id in the same way before recovering.
        QCOMPARE(recoverPersonalMessageSigner(keccak256(userId.toUtf8()), hexToBytes(signature)),
                 anvilAddress);
        // The two ids differ only in their last character, q against r.
        QVERIFY(signUserId(QStringLiteral("0123456789abmj0k8x2r"), anvilKey) != signature);
    }

    void signUserIdRejectsBadKeys() {
        QVERIFY_THROWS_EXCEPTION(CryptoError, signUserId("id", QString()));
        QVERIFY_THROWS_EXCEPTION(CryptoError,
                                 signUserId("id", "0x" + QString(64, QLatin1Char('0'))));
    }
};

QTEST_GUILESS_MAIN(SigningTest)
#include "signing_test.moc"
