/*
 * Converts AbiValue lists to bytes and back by walking the AbiType tree recursively. When
 * encoding, encodeTuple hands each value to encodeValue, and arrays return to encodeTuple through
 * encodeList, so argument lists and arrays share one head-and-tail layout. When decoding, Reader
 * mirrors this with tuple and value, and leaves single words to AbiCodec::decodeWord. Both
 * directions must agree on where offsets count from and on AbiType::headSize, or the offsets
 * written would not be the ones read.
 */
#include "platform/chain/abi_codec.h"

#include "platform/chain/address_text.h"
#include "platform/chain/chain_error.h"

namespace cascalux::chain {

namespace {

constexpr int wordSize = 32;

// The modulus of 256-bit two's complement, built once on first use. The value itself needs 257
// bits.
const BigInt& twoTo256() {
    static const BigInt value = BigInt(1) << 256;
    return value;
}

ChainError misfit(const AbiType& type, const QString& why) {
    return ChainError::abi(QStringLiteral("%1: %2").arg(type.name(), why));
}

// Big-endian and left-padded: 5 becomes 31 zero bytes and 0x05. The value must be at least 0 and
// below 2^256, since a longer result would shift every word after it.
QByteArray word(const BigInt& unsignedValue) {
    QByteArray bytes;
    export_bits(unsignedValue, std::back_inserter(bytes), 8);
    return QByteArray(wordSize - bytes.size(), '\0') + bytes;
}

QByteArray padRight(const QByteArray& bytes) {
    // The outer remainder keeps full words unpadded: 5 bytes get 27 zeros, while 32 bytes or none
    // get 0 instead of 32.
    const qsizetype padding = (wordSize - bytes.size() % wordSize) % wordSize;
    return bytes + QByteArray(padding, '\0');
}

QList<AbiType> repeated(const AbiType& type, qsizetype count) {
    return QList<AbiType>(count, type);
}

QByteArray encodeTuple(const QList<AbiType>& types, const AbiValue::List& values);

QByteArray encodeInteger(const AbiType& type, const BigInt& value) {
    // The exclusive upper bound; a signed type gives one bit to the sign. For uint8 the range is 0
    // to 255, for int8 the limit is 128 and the range -128 to 127.
    const BigInt limit = BigInt(1)
                         << (type.kind() == AbiType::Kind::Uint ? type.size() : type.size() - 1);
    const BigInt lowest = type.kind() == AbiType::Kind::Uint ? BigInt(0) : BigInt(-limit);
    if (value < lowest || value >= limit) {
        throw misfit(type,
                     QString::fromStdString(value.str()) + QStringLiteral(" is out of range"));
    }
    // Negative values wrap to two's complement over the whole word, whatever the type's width: -1
    // becomes 2^256 - 1, 32 bytes of 0xff.
    return word(value < 0 ? value + twoTo256() : value);
}

QByteArray encodeDynamicBytes(const QByteArray& bytes) {
    return word(bytes.size()) + padRight(bytes);
}

QByteArray encodeList(const AbiType& type, const AbiValue::List& list) {
    // The length of T[k] is part of its type, so no count is written and a list of another length
    // is refused. T[] puts its count in front, and an empty list becomes a single zero word.
    if (type.kind() == AbiType::Kind::FixedArray) {
        if (static_cast<qsizetype>(list.size()) != type.size()) {
            throw misfit(
                type,
                QStringLiteral("needs %1 elements, got %2").arg(type.size()).arg(list.size()));
        }
        return encodeTuple(repeated(type.element(), type.size()), list);
    }
    return word(list.size()) + encodeTuple(repeated(type.element(), list.size()), list);
}

QByteArray encodeValue(const AbiType& type, const AbiValue& value) {
    switch (type.kind()) {
    case AbiType::Kind::Uint:
    case AbiType::Kind::Int:
        return encodeInteger(type, value.toInt());
    case AbiType::Kind::Address:
        // Numbers and addresses are right-aligned: 12 zero bytes and the 20 bytes of the address
        // fill the word. FixedBytes below is left-aligned instead.
        return QByteArray(12, '\0') +
               QByteArray::fromHex(checkedAddress(value.toText()).mid(2).toLatin1());
    case AbiType::Kind::Bool:
        return word(value.toBool() ? 1 : 0);
    case AbiType::Kind::FixedBytes:
        if (value.toBytes().size() != type.size()) {
            throw misfit(type, QStringLiteral("needs %1 bytes, got %2")
                                   .arg(type.size())
                                   .arg(value.toBytes().size()));
        }
        return padRight(value.toBytes());
    case AbiType::Kind::Bytes:
        return encodeDynamicBytes(value.toBytes());
    case AbiType::Kind::String:
        return encodeDynamicBytes(value.toText().toUtf8());
    case AbiType::Kind::Array:
    case AbiType::Kind::FixedArray:
        return encodeList(type, value.toList());
    }
    return {};
}

QByteArray encodeTuple(const QList<AbiType>& types, const AbiValue::List& values) {
    if (static_cast<qsizetype>(values.size()) != types.size()) {
        throw ChainError::abi(
            QStringLiteral("%1 values for %2 types").arg(values.size()).arg(types.size()));
    }
    // Offsets count from the start of this tuple's head, so the full head length must be known
    // before the first one is written. For (uint256, string) with 5 and "abc" it is 64: the head
    // holds 5 and the offset 64, the tail the length 3 and the padded text, 128 bytes in all.
    qsizetype headLength = 0;
    for (const AbiType& type : types) {
        headLength += type.headSize();
    }
    QByteArray head;
    QByteArray tail;
    for (qsizetype i = 0; i < types.size(); ++i) {
        try {
            const QByteArray encoded = encodeValue(types[i], values[i]);
            if (types[i].isDynamic()) {
                head += word(headLength + tail.size());
                tail += encoded;
            } else {
                head += encoded;
            }
        } catch (const ChainError& error) {
            // Adds the position at each nesting level, so an error deep in an array names the path
            // to it. It also turns the InvalidArgument of checkedAddress into the Abi error that
            // encode promises.
            throw ChainError::abi(
                QStringLiteral("value %1 (%2): %3").arg(i).arg(types[i].name(), error.message()));
        }
    }
    return head + tail;
}

// Reading: every position is checked against the data before it is read.
class Reader {
public:
    // Keeps only a view, so the data must outlive the Reader; decoded bytes and texts are copies.
    explicit Reader(QByteArrayView data)
        : data_(data) {}

    AbiValue::List tuple(const QList<AbiType>& types, qsizetype base) const {
        AbiValue::List values;
        qsizetype position = base;
        for (const AbiType& type : types) {
            // An offset is relative to base, the start of the enclosing tuple, not to the whole
            // data. The sum may still lie past the end; wordAt refuses it at the next read.
            const qsizetype at = type.isDynamic() ? base + size(position) : position;
            values.push_back(value(type, at));
            // Advances by the head size, not by one word: a uint256[3] lies in place and takes 96
            // bytes.
            position += type.headSize();
        }
        return values;
    }

    AbiValue value(const AbiType& type, qsizetype position) const {
        switch (type.kind()) {
        case AbiType::Kind::Bytes:
            return bytes(position);
        case AbiType::Kind::String:
            return QString::fromUtf8(bytes(position));
        case AbiType::Kind::Array: {
            const qsizetype count = size(position);
            // Bounds the count before repeated() builds a list of that length. With 128 bytes of
            // data, 5 uint256 elements would need 160 and are refused.
            if (count * type.element().headSize() > data_.size()) {
                throw misfit(type, QStringLiteral("%1 elements cannot fit the data").arg(count));
            }
            // Element offsets count from behind the length word, matching encodeList, which puts
            // the count before the encoded tuple.
            return tuple(repeated(type.element(), count), position + wordSize);
        }
        case AbiType::Kind::FixedArray:
            return tuple(repeated(type.element(), type.size()), position);
        default:
            return AbiCodec::decodeWord(type, wordAt(position));
        }
    }

private:
    QByteArrayView wordAt(qsizetype position) const {
        // Subtracting from the data size also covers data shorter than a word: the bound turns
        // negative and even position 0 fails.
        if (position < 0 || position > data_.size() - wordSize) {
            throw ChainError::abi(QStringLiteral("data too short: %1 bytes, a word needed at %2")
                                      .arg(data_.size())
                                      .arg(position));
        }
        return data_.sliced(position, wordSize);
    }

    // An offset or a length: a word that must point inside the data.
    qsizetype size(qsizetype position) const {
        BigInt value;
        const QByteArrayView bytes = wordAt(position);
        import_bits(value, bytes.begin(), bytes.end(), 8);
        // Compared as a BigInt, because a 256-bit word may not fit qsizetype; the conversion below
        // comes only after this check.
        if (value > data_.size()) {
            throw ChainError::abi(QStringLiteral("offset or length %1 beyond the data")
                                      .arg(QString::fromStdString(value.str())));
        }
        return value.convert_to<qsizetype>();
    }

    QByteArray bytes(qsizetype position) const {
        const qsizetype length = size(position);
        if (position + wordSize + length > data_.size()) {
            throw ChainError::abi(QStringLiteral("%1 bytes announced beyond the data").arg(length));
        }
        return data_.sliced(position + wordSize, length).toByteArray();
    }

    QByteArrayView data_;
};

} // namespace

QByteArray AbiCodec::encode(const QList<AbiType>& types, const AbiValue::List& values) {
    return encodeTuple(types, values);
}

// Reading starts at byte 0 and offsets count from there, so a function selector in front of the
// arguments must be cut off first.
AbiValue::List AbiCodec::decode(const QList<AbiType>& types, QByteArrayView data) {
    return Reader(data).tuple(types, 0);
}

AbiValue AbiCodec::decodeWord(const AbiType& type, QByteArrayView word32) {
    if (word32.size() != wordSize) {
        throw misfit(type, QStringLiteral("a word has 32 bytes, got %1").arg(word32.size()));
    }
    BigInt value;
    import_bits(value, word32.begin(), word32.end(), 8);
    switch (type.kind()) {
    case AbiType::Kind::Uint:
        // Any bit above the type's width means the value is too large: 256 read as uint8 leaves 1
        // after the shift by 8.
        if ((value >> type.size()) != 0) {
            throw misfit(type, QStringLiteral("value out of range"));
        }
        return value;
    case AbiType::Kind::Int: {
        // The top bit of the word is the sign, for narrow types too. As int8, a word of all 0xff
        // is -1, while a word holding 255 stays positive and fails the range check.
        const BigInt signedValue = (value >> 255) != 0 ? value - twoTo256() : value;
        const BigInt limit = BigInt(1) << (type.size() - 1);
        if (signedValue < -limit || signedValue >= limit) {
            throw misfit(type, QStringLiteral("value out of range"));
        }
        return signedValue;
    }
    case AbiType::Kind::Address:
        if ((value >> 160) != 0) {
            throw misfit(type, QStringLiteral("more than 20 bytes"));
        }
        return QStringLiteral("0x") + QString::fromLatin1(word32.sliced(12).toByteArray().toHex());
    case AbiType::Kind::Bool:
        if (value > 1) {
            throw misfit(type, QStringLiteral("neither 0 nor 1"));
        }
        return value == 1;
    case AbiType::Kind::FixedBytes:
        return word32.first(type.size()).toByteArray();
    default:
        throw misfit(type, QStringLiteral("a dynamic type does not fit one word"));
    }
}

} // namespace cascalux::chain
