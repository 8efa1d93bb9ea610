/*
 * Gives typed access to the variant inside AbiValue and renders it as text. The accessors share
 * held, which turns a wrong alternative into a ChainError.
 */
#include "platform/chain/abi_value.h"

#include "platform/chain/chain_error.h"

#include <QStringList>

namespace cascalux::chain {

namespace {

// Nothing is converted: an AbiValue made from the integer 1 fails toBool, and a text of hex digits
// fails toBytes. The reference points into the variant, so it is good only while that AbiValue
// lives and keeps its value.
template <typename T>
const T& held(const std::variant<BigInt, bool, QByteArray, QString, AbiValue::List>& value,
              const char* expected) {
    if (const T* found = std::get_if<T>(&value)) {
        return *found;
    }
    throw ChainError::abi(QStringLiteral("expected %1").arg(QLatin1String(expected)));
}

} // namespace

const BigInt& AbiValue::toInt() const {
    return held<BigInt>(value_, "an integer");
}

bool AbiValue::toBool() const {
    return held<bool>(value_, "a bool");
}

const QByteArray& AbiValue::toBytes() const {
    return held<QByteArray>(value_, "bytes");
}

const QString& AbiValue::toText() const {
    return held<QString>(value_, "a text");
}

const AbiValue::List& AbiValue::toList() const {
    return held<List>(value_, "a list");
}

QString AbiValue::describe() const {
    // std::visit needs an overload for each alternative, so a new one in the variant needs one
    // here. Lists recurse through describe: 1, true and "a" give [1, true, "a"]. The word "bytes"
    // tells a byte value from a text that starts with 0x.
    struct Describer {
        QString operator()(const BigInt& value) const {
            return QString::fromStdString(value.str());
        }
        QString operator()(bool value) const {
            return value ? QStringLiteral("true") : QStringLiteral("false");
        }
        QString operator()(const QByteArray& bytes) const {
            return QStringLiteral("bytes 0x") + QString::fromLatin1(bytes.toHex());
        }
        QString operator()(const QString& text) const {
            return QLatin1Char('"') + text + QLatin1Char('"');
        }
        QString operator()(const List& list) const {
            QStringList items;
            for (const AbiValue& item : list) {
                items.append(item.describe());
            }
            return QLatin1Char('[') + items.join(QStringLiteral(", ")) + QLatin1Char(']');
        }
    };
    return std::visit(Describer{}, value_);
}

} // namespace cascalux::chain
