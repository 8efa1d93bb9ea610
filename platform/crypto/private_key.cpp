/*
 * Validates, holds and wipes a 32-byte secp256k1 secret and derives public data from it. Both
 * factories end in the private constructor, where length and range are checked, so the methods
 * that derive keys need no checks of their own. Nothing derived is stored: each call to
 * publicKey(), compressedPublicKey() or address() computes the curve point again.
 */
#include "platform/crypto/private_key.h"

#include "platform/crypto/address.h"
#include "platform/crypto/crypto_error.h"
#include "platform/crypto/hex.h"
#include "platform/crypto/secp256k1_context.h"
#include "platform/crypto/secret_bytes.h"

#include <algorithm>
#include <openssl/crypto.h>
#include <secp256k1.h>

namespace cascalux::crypto {

namespace {

bool isHexDigits(QStringView text) {
    return std::all_of(text.begin(), text.end(), [](QChar c) {
        return (c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f') || (c >= u'A' && c <= u'F');
    });
}

QByteArray serializePublicKey(const unsigned char* key, unsigned int flags, size_t length) {
    secp256k1_pubkey publicKey;
    if (secp256k1_ec_pubkey_create(secp256k1Context(), &publicKey, key) != 1) {
        throw CryptoError("secp256k1: cannot compute the public key");
    }
    QByteArray serialized(static_cast<qsizetype>(length), Qt::Uninitialized);
    // In and out: the buffer's capacity going in, the bytes used coming out. Comparing it with
    // length afterwards catches a length that does not fit the flags.
    size_t written = length;
    if (secp256k1_ec_pubkey_serialize(secp256k1Context(),
                                      reinterpret_cast<unsigned char*>(serialized.data()), &written,
                                      &publicKey, flags) != 1 ||
        written != length) {
        throw CryptoError("secp256k1: cannot serialise the public key");
    }
    return serialized;
}

} // namespace

PrivateKey PrivateKey::fromHex(QStringView hex) {
    // Only a lower-case "0x" is dropped. "0X" plus 64 digits stays 66 characters long and is
    // refused.
    const QStringView digits = hex.startsWith(u"0x") ? hex.mid(2) : hex;
    if (digits.size() != 64 || !isHexDigits(digits)) {
        throw CryptoError("private key: expected 64 hexadecimal digits");
    }
    const SecretBytes bytes = SecretBytes::taking(hexToBytes(digits));
    return PrivateKey(bytes.view());
}

PrivateKey PrivateKey::fromBytes(QByteArrayView bytes32) {
    return PrivateKey(bytes32);
}

PrivateKey::PrivateKey(QByteArrayView bytes32) {
    // The size must be settled before the copy, which would run past the end of key_ on longer
    // input.
    if (bytes32.size() != static_cast<qsizetype>(key_.size())) {
        throw CryptoError("private key: expected 32 bytes");
    }
    std::copy(bytes32.begin(), bytes32.end(), key_.begin());
    if (secp256k1_ec_seckey_verify(secp256k1Context(), key_.data()) != 1) {
        key_.fill(0);
        throw CryptoError("private key: out of range (must be 1 .. n-1)");
    }
}

PrivateKey::~PrivateKey() {
    // A plain fill just before the object dies could be optimised away; OPENSSL_cleanse is not.
    OPENSSL_cleanse(key_.data(), key_.size());
}

QByteArray PrivateKey::bytes() const {
    return QByteArray(reinterpret_cast<const char*>(key_.data()),
                      static_cast<qsizetype>(key_.size()));
}

QString PrivateKey::hex() const {
    return toHex(bytes());
}

QByteArray PrivateKey::publicKey() const {
    // The serialised form is 1 + 32 + 32 = 65 bytes; dropping the first leaves the 64 that
    // address() hashes.
    return serializePublicKey(key_.data(), SECP256K1_EC_UNCOMPRESSED, 65).mid(1);
}

QByteArray PrivateKey::compressedPublicKey() const {
    return serializePublicKey(key_.data(), SECP256K1_EC_COMPRESSED, 33);
}

QString PrivateKey::address() const {
    return addressFromPublicKey(publicKey());
}

} // namespace cascalux::crypto
