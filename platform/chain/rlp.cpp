/*
 * Encodes from the inside out: the caller encodes each item, and encodeList() joins the results
 * behind one prefix. Integers become minimal big-endian bytes and then take the same path as byte
 * strings.
 */
#include "platform/chain/rlp.h"

#include "platform/chain/chain_error.h"

namespace cascalux::chain {

namespace {

// Zero must stay empty, so that encodeInteger(0) gives the single byte 0x80, the prefix of an
// empty string.
QByteArray bigEndian(const BigInt& value) {
    QByteArray bytes;
    if (value > 0) {
        export_bits(value, std::back_inserter(bytes), 8);
    }
    return bytes;
}

// The prefix for a payload: short form up to 55 bytes, otherwise the length of the length.
QByteArray prefix(qsizetype length, unsigned char shortBase) {
    if (length <= 55) {
        return QByteArray(1, static_cast<char>(shortBase + length));
    }
    const QByteArray lengthBytes = bigEndian(length);
    // A string of 1024 bytes has the length bytes 04 00, so its first byte is 0x80 + 55 + 2 = 0xb9
    // and the prefix is b9 04 00.
    return QByteArray(1, static_cast<char>(shortBase + 55 + lengthBytes.size())) + lengthBytes;
}

} // namespace

QByteArray Rlp::encodeBytes(QByteArrayView bytes) {
    // A single byte below 0x80 is its own encoding, while 0x80 becomes 81 80. The cast is needed
    // where char is signed: 0x80 would be negative there and pass as small.
    if (bytes.size() == 1 && static_cast<unsigned char>(bytes[0]) < 0x80) {
        return bytes.toByteArray();
    }
    return prefix(bytes.size(), 0x80) + bytes.toByteArray();
}

QByteArray Rlp::encodeInteger(const BigInt& value) {
    if (value < 0) {
        throw ChainError::invalidArgument(QStringLiteral("RLP cannot encode a negative integer"));
    }
    return encodeBytes(bigEndian(value));
}

QByteArray Rlp::encodeList(const QList<QByteArray>& encodedItems) {
    QByteArray payload;
    for (const QByteArray& item : encodedItems) {
        payload += item;
    }
    return prefix(payload.size(), 0xc0) + payload;
}

} // namespace cascalux::chain
