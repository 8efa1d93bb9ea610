#pragma once

#include "platform/crypto/private_key.h"

#include <QByteArray>
#include <QByteArrayView>

namespace cascalux::crypto {

// An ECDSA signature over secp256k1 with the id that recovers the signer's public key.
struct RecoverableSignature {
    QByteArray r;       // 32 bytes, big-endian
    QByteArray s;       // 32 bytes, big-endian, in the lower half of the curve order
    int recoveryId = 0; // 0 .. 3
};

// Signs a 32-byte digest with the deterministic nonce of RFC 6979; s is always low.
RecoverableSignature signDigest(const PrivateKey& key, QByteArrayView digest32);

// The 64-byte uncompressed public key (X || Y, no prefix) that made the signature over the
// digest. Throws CryptoError when the signature is malformed or recovers no key.
QByteArray recoverPublicKey(QByteArrayView digest32, const RecoverableSignature& signature);

} // namespace cascalux::crypto
