/*
 * Derives a key with OpenSSL's PBKDF2, checking the numeric arguments first and writing the result
 * directly into a secret buffer.
 */
#include "platform/crypto/pbkdf2.h"

#include "platform/crypto/crypto_error.h"
#include "platform/crypto/openssl_support.h"

#include <limits>
#include <openssl/evp.h>

namespace cascalux::crypto {

SecretBytes pbkdf2HmacSha512(QByteArrayView password, QByteArrayView salt, int rounds,
                             qsizetype length) {
    if (rounds < 1 || length < 1) {
        throw CryptoError("pbkdf2: rounds and length must be positive");
    }
    // Keeps the cast to int below from changing the length.
    if (length > std::numeric_limits<int>::max()) {
        throw CryptoError("pbkdf2: length too large");
    }
    SecretBytes key(length);
    // An empty password or salt reaches OpenSSL as a valid pointer with length 0.
    if (PKCS5_PBKDF2_HMAC(reinterpret_cast<const char*>(opensslBytes(password)),
                          opensslSize(password, "pbkdf2"), opensslBytes(salt),
                          opensslSize(salt, "pbkdf2"), rounds, EVP_sha512(),
                          static_cast<int>(length), key.data()) != 1) {
        throwOpenSslError("pbkdf2");
    }
    return key;
}

} // namespace cascalux::crypto
