#pragma once

#include <QByteArray>
#include <QString>

namespace cascalux::crypto {

// Bytes straight from the operating system's generator: getrandom on Linux, BCryptGenRandom
// (the system-preferred generator) on Windows. Throws CryptoError when the system fails; there
// is no fallback to a weaker source.
QByteArray secureRandomBytes(qsizetype count);

// A random version-4 UUID in lower case with dashes, e.g. "1b4e28ba-2fa1-41d2-883f-0016d3cca427".
QString randomUuidV4();

} // namespace cascalux::crypto
