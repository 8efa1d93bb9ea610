#pragma once

#include <QString>

namespace cascalux::store::testing {

// A payment-hash list as the wallet keeps it: a JSON object of 66-character hashes.
inline QString paymentHashesJson(int count) {
    QString json = QStringLiteral("{\"1\":[");
    for (int i = 0; i < count; ++i) {
        json += QStringLiteral("\"0x%1\",").arg(i, 64, 16, QLatin1Char('0'));
    }
    json += QStringLiteral("\"0x\"]}");
    return json;
}

// The text repeated until it is at least the given number of UTF-16 code units long.
inline QString repeated(const QString& text, qsizetype atLeast) {
    QString value;
    while (value.size() < atLeast) {
        value += text;
    }
    return value;
}

} // namespace cascalux::store::testing
