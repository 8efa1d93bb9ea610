#include "platform/crypto/secure_random.h"

#include "platform/crypto/crypto_error.h"

#include <QRandomGenerator>
#include <QUuid>
#include <algorithm>
#include <vector>

namespace cascalux::crypto {

QByteArray secureRandomBytes(qsizetype count) {
    if (count < 0) {
        throw CryptoError("secureRandomBytes: negative count");
    }
    // The source hands out 32-bit words; one call fills them all.
    std::vector<quint32> words((count + 3) / 4);
    QRandomGenerator::system()->fillRange(words.data(), static_cast<qsizetype>(words.size()));
    QByteArray bytes(reinterpret_cast<const char*>(words.data()), count);
    std::fill(words.begin(), words.end(), 0);
    return bytes;
}

QString randomUuidV4() {
    return QUuid::createUuid().toString(QUuid::WithoutBraces);
}

} // namespace cascalux::crypto
