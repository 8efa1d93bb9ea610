/*
 * Signs digests and recovers the signing public key through libsecp256k1's recoverable signatures.
 * Both directions pass through the library's opaque signature type and its 64-byte compact form, r
 * followed by s, with the recovery id carried separately. Lengths are checked before the library
 * is called, because it takes bare pointers.
 */
#include "platform/crypto/ecdsa.h"

#include "platform/crypto/crypto_error.h"
#include "platform/crypto/secp256k1_context.h"

#include <secp256k1.h>
#include <secp256k1_recovery.h>

namespace cascalux::crypto {

namespace {

// The length is lost here, so the caller must already know that the view is long enough.
const unsigned char* bytesOf(QByteArrayView view) {
    return reinterpret_cast<const unsigned char*>(view.data());
}

void requireDigest(QByteArrayView digest32) {
    if (digest32.size() != 32) {
        throw CryptoError("ecdsa: expected a 32-byte digest");
    }
}

} // namespace

RecoverableSignature signDigest(const PrivateKey& key, QByteArrayView digest32) {
    requireDigest(digest32);
    const secp256k1_context* context = secp256k1Context();
    secp256k1_ecdsa_recoverable_signature signature;
    // A null nonce function selects RFC 6979, which libsecp256k1 pairs with low-s output.
    if (secp256k1_ecdsa_sign_recoverable(context, &signature, bytesOf(digest32), key.data(),
                                         nullptr, nullptr) != 1) {
        throw CryptoError("ecdsa: signing failed");
    }
    QByteArray compact(64, Qt::Uninitialized);
    int recoveryId = 0;
    // The recovery id is not part of the 64 bytes; it comes back through its own argument.
    if (secp256k1_ecdsa_recoverable_signature_serialize_compact(
            context, reinterpret_cast<unsigned char*>(compact.data()), &recoveryId, &signature) !=
        1) {
        throw CryptoError("ecdsa: cannot serialise the signature");
    }
    return {compact.left(32), compact.mid(32), recoveryId};
}

QByteArray recoverPublicKey(QByteArrayView digest32, const RecoverableSignature& signature) {
    requireDigest(digest32);
    if (signature.r.size() != 32 || signature.s.size() != 32) {
        throw CryptoError("ecdsa: r and s must be 32 bytes each");
    }
    // Checked here because the library treats an id outside 0 to 3 as a misuse of its interface,
    // which by default aborts the process instead of returning 0.
    if (signature.recoveryId < 0 || signature.recoveryId > 3) {
        throw CryptoError("ecdsa: recovery id out of range");
    }
    const secp256k1_context* context = secp256k1Context();
    const QByteArray compact = signature.r + signature.s;
    secp256k1_ecdsa_recoverable_signature parsed;
    // Parsing fails when r or s is not below the curve order.
    if (secp256k1_ecdsa_recoverable_signature_parse_compact(context, &parsed, bytesOf(compact),
                                                            signature.recoveryId) != 1) {
        throw CryptoError("ecdsa: malformed signature");
    }
    secp256k1_pubkey publicKey;
    // A signature that parses can still match no curve point, so recovery has its own failure.
    if (secp256k1_ecdsa_recover(context, &publicKey, &parsed, bytesOf(digest32)) != 1) {
        throw CryptoError("ecdsa: no public key recovers from this signature");
    }
    unsigned char uncompressed[65];
    size_t length = sizeof uncompressed;
    if (secp256k1_ec_pubkey_serialize(context, uncompressed, &length, &publicKey,
                                      SECP256K1_EC_UNCOMPRESSED) != 1 ||
        length != sizeof uncompressed) {
        throw CryptoError("ecdsa: cannot serialise the recovered public key");
    }
    // The first of the 65 bytes is the format prefix; the 64 after it are the form
    // addressFromPublicKey takes.
    return QByteArray(reinterpret_cast<const char*>(uncompressed + 1), 64);
}

} // namespace cascalux::crypto
