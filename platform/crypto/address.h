#pragma once

#include <QByteArrayView>
#include <QString>
#include <QStringView>

namespace cascalux::crypto {

// The account address of a 64-byte uncompressed public key (X || Y, no prefix): the last 20
// bytes of its Keccak-256, as "0x" + 40 lower-case hexadecimal digits. Throws CryptoError on
// another length.
QString addressFromPublicKey(QByteArrayView publicKey64);

// The EIP-55 mixed-case form of an address ("0x" + 40 hexadecimal digits, any case): a letter
// is upper case where the matching digit of the Keccak-256 of the lower-case digits is 8 or
// more. Throws CryptoError for any other text.
QString checksumAddress(QStringView address);

} // namespace cascalux::crypto
