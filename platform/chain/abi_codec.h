#pragma once

#include "platform/chain/abi_type.h"
#include "platform/chain/abi_value.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QList>

namespace cascalux::chain {

// The contract ABI's encoding of a tuple of values (function arguments and results, event
// data): 32-byte words, dynamic values in the tail behind offsets.
class AbiCodec {
public:
    // Throws ChainError (Abi) when a value does not fit its type (wrong kind, out of range,
    // wrong length, malformed address) or the counts differ.
    static QByteArray encode(const QList<AbiType>& types, const AbiValue::List& values);

    // Throws ChainError (Abi) for data that is short, points outside itself, or holds values
    // that do not fit their types. Never reads outside the data.
    static AbiValue::List decode(const QList<AbiType>& types, QByteArrayView data);

    // One value of a static type from a 32-byte word (an indexed event topic).
    static AbiValue decodeWord(const AbiType& type, QByteArrayView word32);
};

} // namespace cascalux::chain
