#include "platform/crypto/address.h"

#include "platform/crypto/crypto_error.h"
#include "platform/crypto/hex.h"
#include "platform/crypto/keccak.h"

namespace cascalux::crypto {

QString addressFromPublicKey(QByteArrayView publicKey64) {
    if (publicKey64.size() != 64) {
        throw CryptoError("address: expected a 64-byte public key");
    }
    return toHex(keccak256(publicKey64).right(20));
}

} // namespace cascalux::crypto
