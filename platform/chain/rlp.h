#pragma once

#include "platform/chain/units.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QList>

namespace cascalux::chain {

// Recursive Length Prefix encoding, as transactions are serialised.
class Rlp {
public:
    static QByteArray encodeBytes(QByteArrayView bytes);
    // A non-negative integer as its big-endian bytes without leading zeros (0 is empty).
    static QByteArray encodeInteger(const BigInt& value);
    // A list of items that are already encoded.
    static QByteArray encodeList(const QList<QByteArray>& encodedItems);
};

} // namespace cascalux::chain
