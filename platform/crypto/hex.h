#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringView>

namespace cascalux::crypto {

// "0x" followed by two lower-case hexadecimal digits per byte.
QString toHex(QByteArrayView bytes);

// Removes every "0x", puts one "0" in front of an odd number of digits and reads each pair as
// one byte ("0xabc" gives 0x0a 0xbc). Throws CryptoError on a pair that is not hexadecimal.
QByteArray hexToBytes(QStringView text);

} // namespace cascalux::crypto
