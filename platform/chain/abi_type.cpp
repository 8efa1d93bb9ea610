/*
 * Parses type names into a small tree, in which an array node points to its element type, and
 * answers the layout questions the codec asks. parse works from the outermost brackets inwards,
 * while name, isDynamic and headSize walk the same tree recursively. Nodes do not change once
 * built, so copies of a type can share their elements.
 */
#include "platform/chain/abi_type.h"

#include "platform/chain/chain_error.h"

namespace cascalux::chain {

namespace {

ChainError unknownType(QStringView name) {
    return ChainError::abi(QStringLiteral("unsupported type \"%1\"").arg(name.toString()));
}

// The number after a prefix ("uint" + "256"); defaultValue when there is none.
int sizeAfter(QStringView name, QLatin1String prefix, int defaultValue) {
    // name must begin with prefix. A leading zero or plus sign is refused because toInt would
    // accept it, and "uint08" would pass for uint8. A minus sign gives a negative number, which
    // the callers' range checks reject.
    const QStringView digits = name.mid(prefix.size());
    if (digits.isEmpty()) {
        return defaultValue;
    }
    bool ok = false;
    const int value = digits.toInt(&ok);
    if (!ok || digits.startsWith(QLatin1Char('0')) || digits.startsWith(QLatin1Char('+'))) {
        throw unknownType(name);
    }
    return value;
}

} // namespace

// size is 0 for kinds without a fixed size. element is set only for the two array kinds, so
// element() must not be called on others.
AbiType::AbiType(Kind kind, int size, std::shared_ptr<const AbiType> element)
    : kind_(kind)
    , size_(size)
    , element_(std::move(element)) {
}

AbiType AbiType::parse(QStringView name) {
    if (name.endsWith(QLatin1Char(']'))) {
        // The last bracket pair is the outermost array: "uint8[3][]" is a list of any length whose
        // elements are uint8[3]. An opening bracket at 0 leaves no element name, and -1 means
        // there is none.
        const qsizetype open = name.lastIndexOf(QLatin1Char('['));
        if (open <= 0) {
            throw unknownType(name);
        }
        auto element = std::make_shared<const AbiType>(parse(name.left(open)));
        const QStringView length = name.mid(open + 1, name.size() - open - 2);
        if (length.isEmpty()) {
            return AbiType(Kind::Array, 0, element);
        }
        bool ok = false;
        const int count = length.toInt(&ok);
        // T[0] is refused, and the cap of 1048576 limits the list that repeated() in the codec
        // builds from this number.
        if (!ok || count <= 0 || count > 1024 * 1024) {
            throw unknownType(name);
        }
        return AbiType(Kind::FixedArray, count, element);
    }
    if (name == QLatin1String("address")) {
        return AbiType(Kind::Address, 20);
    }
    if (name == QLatin1String("bool")) {
        return AbiType(Kind::Bool, 1);
    }
    if (name == QLatin1String("string")) {
        return AbiType(Kind::String, 0);
    }
    if (name == QLatin1String("bytes")) {
        return AbiType(Kind::Bytes, 0);
    }
    const auto integer = [&](Kind kind, QLatin1String prefix) {
        const int bits = sizeAfter(name, prefix, 256);
        if (bits < 8 || bits > 256 || bits % 8 != 0) {
            throw unknownType(name);
        }
        return AbiType(kind, bits);
    };
    if (name.startsWith(QLatin1String("uint"))) {
        return integer(Kind::Uint, QLatin1String("uint"));
    }
    if (name.startsWith(QLatin1String("int"))) {
        return integer(Kind::Int, QLatin1String("int"));
    }
    if (name.startsWith(QLatin1String("bytes"))) {
        // Plain "bytes" has returned above, so digits or other text follow here, and the default
        // of 0 would fail the range check.
        const int size = sizeAfter(name, QLatin1String("bytes"), 0);
        if (size < 1 || size > 32) {
            throw unknownType(name);
        }
        return AbiType(Kind::FixedBytes, size);
    }
    throw unknownType(name);
}

// Writes the width out even if the parsed name left it off: "uint[]" comes back as "uint256[]".
QString AbiType::name() const {
    switch (kind_) {
    case Kind::Uint:
        return QStringLiteral("uint%1").arg(size_);
    case Kind::Int:
        return QStringLiteral("int%1").arg(size_);
    case Kind::Address:
        return QStringLiteral("address");
    case Kind::Bool:
        return QStringLiteral("bool");
    case Kind::FixedBytes:
        return QStringLiteral("bytes%1").arg(size_);
    case Kind::Bytes:
        return QStringLiteral("bytes");
    case Kind::String:
        return QStringLiteral("string");
    case Kind::Array:
        return element_->name() + QStringLiteral("[]");
    case Kind::FixedArray:
        return element_->name() + QStringLiteral("[%1]").arg(size_);
    }
    return {};
}

bool AbiType::isDynamic() const {
    switch (kind_) {
    case Kind::Bytes:
    case Kind::String:
    case Kind::Array:
        return true;
    case Kind::FixedArray:
        // A fixed array is as dynamic as its element: string[2] goes behind an offset, uint8[2]
        // stays in the head.
        return element_->isDynamic();
    default:
        return false;
    }
}

int AbiType::headSize() const {
    // Static arrays lie in the head in full: uint256[2][3] takes 3 * 64 = 192 bytes. Other types
    // take one word, which holds either the value or an offset.
    if (kind_ == Kind::FixedArray && !isDynamic()) {
        return size_ * element_->headSize();
    }
    return 32;
}

} // namespace cascalux::chain
