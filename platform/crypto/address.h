#pragma once

#include <QByteArrayView>
#include <QString>

namespace cascalux::crypto {

// The account address of a 64-byte uncompressed public key (X || Y, no prefix): the last 20
// bytes of its Keccak-256, as "0x" + 40 lower-case hexadecimal digits. Throws CryptoError on
// another length.
QString addressFromPublicKey(QByteArrayView publicKey64);

} // namespace cascalux::crypto
