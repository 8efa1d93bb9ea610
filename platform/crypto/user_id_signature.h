#pragma once

#include <QString>

namespace cascalux::crypto {

// The wallet's signature of its user ID: the Keccak-256 of the user ID's UTF-8 bytes, signed as
// an EIP-191 personal message with the key "0x" + 64 hexadecimal digits ("0x" optional).
// Returns "0x" + 130 lower-case hexadecimal digits, the last pair 1b or 1c. Throws CryptoError
// on a malformed key.
QString signUserId(const QString& userId, const QString& privateKeyHex);

} // namespace cascalux::crypto
