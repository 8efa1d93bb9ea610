#pragma once

#include "platform/crypto/secret_bytes.h"

#include <QByteArrayView>

namespace cascalux::crypto {

// HMAC-SHA512 (RFC 2104) of the data under the key: 64 bytes, kept as a secret (BIP-32 derives
// keys with it). Throws CryptoError when OpenSSL fails.
SecretBytes hmacSha512(QByteArrayView key, QByteArrayView data);

} // namespace cascalux::crypto
