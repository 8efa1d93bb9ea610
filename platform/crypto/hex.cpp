/*
 * Converts between bytes and hexadecimal text. Writing adds the prefix and reading tolerates its
 * absence, so the output of one can be fed to the other; empty text reads as no bytes.
 */
#include "platform/crypto/hex.h"

#include "platform/crypto/crypto_error.h"

namespace cascalux::crypto {

namespace {

int hexDigitValue(QChar digit) {
    const char16_t c = digit.unicode();
    if (c >= u'0' && c <= u'9') {
        return c - u'0';
    }
    if (c >= u'a' && c <= u'f') {
        return c - u'a' + 10;
    }
    if (c >= u'A' && c <= u'F') {
        return c - u'A' + 10;
    }
    // A negative value cannot be a digit, so hexToBytes can test for it.
    return -1;
}

} // namespace

QString toHex(QByteArrayView bytes) {
    return QStringLiteral("0x") + QString::fromLatin1(bytes.toByteArray().toHex());
}

QByteArray hexToBytes(QStringView text) {
    QString digits = text.toString().remove(QStringLiteral("0x"));
    if (digits.size() % 2 != 0) {
        digits.prepend(QLatin1Char('0'));
    }
    QByteArray bytes;
    bytes.reserve(digits.size() / 2);
    for (qsizetype i = 0; i < digits.size(); i += 2) {
        const int high = hexDigitValue(digits[i]);
        const int low = hexDigitValue(digits[i + 1]);
        if (high < 0 || low < 0) {
            // The position counts pairs after the prefix is removed and any padding added:
            // "0x12zz" reports 1.
            throw CryptoError("hexToBytes: not a hexadecimal pair at position " +
                              std::to_string(i / 2));
        }
        bytes.append(static_cast<char>(high * 16 + low));
    }
    return bytes;
}

} // namespace cascalux::crypto
