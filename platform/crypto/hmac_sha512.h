#pragma once

#include <QByteArray>
#include <QByteArrayView>

namespace cascalux::crypto {

// HMAC-SHA512 (RFC 2104) of the data under the key: 64 bytes. Throws CryptoError when OpenSSL
// fails.
QByteArray hmacSha512(QByteArrayView key, QByteArrayView data);

} // namespace cascalux::crypto
