#pragma once

#include "platform/chain/units.h"

#include <QByteArray>
#include <QString>
#include <concepts>
#include <variant>
#include <vector>

namespace cascalux::chain {

// A value to encode for, or decoded from, the ABI. Its ABI type says how to read it:
// integers (uint<M>, int<M>) hold a BigInt, bool a bool, bytes and bytes<M> a QByteArray,
// address ("0x" + 40 hex digits) and string a QString, arrays a List.
class AbiValue {
public:
    using List = std::vector<AbiValue>;

    AbiValue()
        : value_(BigInt(0)) {}
    AbiValue(const BigInt& value)
        : value_(value) {}
    template <std::integral T>
    requires(!std::same_as<T, bool>) AbiValue(T value)
        : value_(BigInt(value)) {}
    AbiValue(bool value)
        : value_(value) {}
    AbiValue(const QByteArray& bytes)
        : value_(bytes) {}
    AbiValue(const QString& text)
        : value_(text) {}
    AbiValue(const char* text)
        : value_(QString::fromUtf8(text)) {}
    AbiValue(const List& list)
        : value_(list) {}

    // Each throws ChainError (Abi) when the value holds something else.
    const BigInt& toInt() const;
    bool toBool() const;
    const QByteArray& toBytes() const;
    const QString& toText() const;
    const List& toList() const;

    bool operator==(const AbiValue& other) const = default;

    // A short description for error texts and test output.
    QString describe() const;

private:
    std::variant<BigInt, bool, QByteArray, QString, List> value_;
};

} // namespace cascalux::chain
