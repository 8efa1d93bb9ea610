/*
 * Signs Ethereum personal messages and recovers the signer's address from a signature. Both sides
 * hash the message through the same prefixed digest, and the signature travels as 65 bytes: r, s,
 * then v.
 */
#include "platform/crypto/personal_message.h"

#include "platform/crypto/address.h"
#include "platform/crypto/crypto_error.h"
#include "platform/crypto/ecdsa.h"
#include "platform/crypto/keccak.h"

namespace cascalux::crypto {

namespace {

constexpr int legacyRecoveryOffset = 27;

} // namespace

QByteArray personalMessageDigest(QByteArrayView message) {
    // The literal is split because the E would otherwise be read as another digit of the \x
    // escape.
    QByteArray prefixed("\x19"
                        "Ethereum Signed Message:\n");
    // The length counts bytes, not characters, in decimal: "hello" adds "5".
    prefixed += QByteArray::number(message.size());
    prefixed += message;
    return keccak256(prefixed);
}

QByteArray signPersonalMessage(const PrivateKey& key, QByteArrayView message) {
    const RecoverableSignature signature = signDigest(key, personalMessageDigest(message));
    return signature.r + signature.s +
           QByteArray(1, static_cast<char>(legacyRecoveryOffset + signature.recoveryId));
}

QString recoverPersonalMessageSigner(QByteArrayView message, QByteArrayView signature65) {
    if (signature65.size() != 65) {
        throw CryptoError("personal message: expected a 65-byte signature");
    }
    // Brings both conventions to a plain recovery id: 28 becomes 1, and 1 stays 1. The unsigned
    // cast keeps bytes from 128 up from turning negative.
    int v = static_cast<unsigned char>(signature65[64]);
    if (v == legacyRecoveryOffset || v == legacyRecoveryOffset + 1) {
        v -= legacyRecoveryOffset;
    }
    if (v != 0 && v != 1) {
        throw CryptoError("personal message: v must be 27, 28, 0 or 1");
    }
    const RecoverableSignature signature{signature65.first(32).toByteArray(),
                                         signature65.sliced(32, 32).toByteArray(), v};
    return addressFromPublicKey(recoverPublicKey(personalMessageDigest(message), signature));
}

} // namespace cascalux::crypto
