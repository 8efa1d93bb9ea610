/*
 * Adapts Qt byte views to OpenSSL's pointer and length arguments and turns its error queue into
 * exceptions.
 */
#include "platform/crypto/openssl_support.h"

#include "platform/crypto/crypto_error.h"

#include <array>
#include <limits>
#include <openssl/err.h>

namespace cascalux::crypto {

const unsigned char* opensslBytes(QByteArrayView bytes) {
    // Static, so the pointer handed out for an empty view stays valid after the return.
    static const unsigned char none = 0;
    return bytes.isEmpty() ? &none : reinterpret_cast<const unsigned char*>(bytes.data());
}

int opensslSize(QByteArrayView bytes, const std::string& operation) {
    if (bytes.size() > std::numeric_limits<int>::max()) {
        throw CryptoError(operation + ": input too long");
    }
    return static_cast<int>(bytes.size());
}

void throwOpenSslError(const std::string& operation) {
    // The earliest error must be read before the queue is cleared. A code of 0 means the queue was
    // empty.
    const unsigned long code = ERR_get_error();
    ERR_clear_error();
    if (code == 0) {
        throw CryptoError(operation + " failed");
    }
    std::array<char, 256> reason{};
    ERR_error_string_n(code, reason.data(), reason.size());
    throw CryptoError(operation + " failed: " + reason.data());
}

} // namespace cascalux::crypto
