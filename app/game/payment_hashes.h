#pragma once

#include <QMap>
#include <QString>
#include <QStringList>
#include <optional>

namespace cascalux::game {

// The payment hashes bought and not yet used, per nest number, oldest first.
using PaymentHashes = QMap<int, QStringList>;

// The stored form: a JSON object whose member names are nest numbers in decimal (an optional
// sign, then digits, fitting an int) and whose values are arrays of texts. nullopt for any
// other text.
std::optional<PaymentHashes> parsePaymentHashes(const QString& text);

// The stored form of the map: compact JSON, members in ascending nest order.
QString encodePaymentHashes(const PaymentHashes& hashes);

// "0x" followed by 64 hexadecimal digits of either case, once surrounding white space is
// trimmed.
bool isPaymentHashFormat(const QString& text);

} // namespace cascalux::game
