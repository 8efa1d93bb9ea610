#include "platform/crypto/hmac_sha512.h"

#include "platform/crypto/openssl_support.h"

#include <openssl/evp.h>
#include <openssl/hmac.h>

namespace cascalux::crypto {

QByteArray hmacSha512(QByteArrayView key, QByteArrayView data) {
    const int keyLength = opensslSize(key, "hmac-sha512");
    QByteArray digest(EVP_MAX_MD_SIZE, Qt::Uninitialized);
    unsigned int digestLength = 0;
    if (HMAC(EVP_sha512(), opensslBytes(key), keyLength, opensslBytes(data),
             static_cast<size_t>(data.size()), reinterpret_cast<unsigned char*>(digest.data()),
             &digestLength) == nullptr) {
        throwOpenSslError("hmac-sha512");
    }
    digest.truncate(static_cast<qsizetype>(digestLength));
    return digest;
}

} // namespace cascalux::crypto
