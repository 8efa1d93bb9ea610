/*
 * Computes an HMAC-SHA512 with OpenSSL's one-shot function, writing straight into the secret
 * buffer that is returned.
 */
#include "platform/crypto/hmac_sha512.h"

#include "platform/crypto/openssl_support.h"

#include <openssl/evp.h>
#include <openssl/hmac.h>

namespace cascalux::crypto {

namespace {

constexpr unsigned int digestSize = 64;

} // namespace

SecretBytes hmacSha512(QByteArrayView key, QByteArrayView data) {
    // The key length is an int in OpenSSL's interface, unlike the data length, so only the key
    // needs the range check.
    const int keyLength = opensslSize(key, "hmac-sha512");
    SecretBytes digest(digestSize);
    unsigned int digestLength = 0;
    if (HMAC(EVP_sha512(), opensslBytes(key), keyLength, opensslBytes(data),
             static_cast<size_t>(data.size()), digest.data(), &digestLength) == nullptr ||
        digestLength != digestSize) {
        throwOpenSslError("hmac-sha512");
    }
    return digest;
}

} // namespace cascalux::crypto
