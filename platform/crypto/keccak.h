#pragma once

#include <QByteArray>
#include <QByteArrayView>

namespace cascalux::crypto {

// Keccak-256 as Ethereum uses it (original padding, not FIPS SHA3-256). 32 bytes.
QByteArray keccak256(QByteArrayView data);

} // namespace cascalux::crypto
