/*
 * Hashes through Qt, choosing its Keccak variant instead of SHA3-256.
 */
#include "platform/crypto/keccak.h"

#include <QCryptographicHash>

namespace cascalux::crypto {

QByteArray keccak256(QByteArrayView data) {
    return QCryptographicHash::hash(data, QCryptographicHash::Keccak_256);
}

} // namespace cascalux::crypto
