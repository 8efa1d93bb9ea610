#pragma once

#include "platform/crypto/secret_bytes.h"

#include <QByteArrayView>

namespace cascalux::crypto {

// PBKDF2 (RFC 8018) with HMAC-SHA512, computed by OpenSSL: length bytes derived from the
// password and salt in the given number of rounds. Throws CryptoError when rounds or length is
// not positive or OpenSSL fails. The derived bytes are kept as a secret (they are a wallet's
// seed).
SecretBytes pbkdf2HmacSha512(QByteArrayView password, QByteArrayView salt, int rounds,
                             qsizetype length);

} // namespace cascalux::crypto
