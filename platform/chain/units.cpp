/*
 * Converts between the node's hexadecimal quantities, big integers and readable amounts.
 * parseQuantity() does the strict reading, and parseSmallQuantity() narrows its result to 64 bits.
 * formatUnits() is exact because it works on integers and text, while weiToBnb() gives a rounded
 * double.
 */
#include "platform/chain/units.h"

#include "platform/chain/chain_error.h"

namespace cascalux::chain {

namespace {

int hexDigitValue(QChar c) {
    // A character outside Latin-1 becomes 0 here, which matches no range and ends as -1.
    const char ascii = c.toLatin1();
    if (ascii >= '0' && ascii <= '9') {
        return ascii - '0';
    }
    if (ascii >= 'a' && ascii <= 'f') {
        return ascii - 'a' + 10;
    }
    if (ascii >= 'A' && ascii <= 'F') {
        return ascii - 'A' + 10;
    }
    return -1;
}

} // namespace

const BigInt& maxUint256() {
    static const BigInt value = (BigInt(1) << 256) - 1;
    return value;
}

BigInt parseQuantity(QStringView text) {
    // Quotes at most 80 characters, so that an overlong reply does not fill the error message.
    const auto refuse = [&](const char* why) {
        return ChainError::badResponse(
            QStringLiteral("quantity \"%1\" %2").arg(text.left(80).toString(), QLatin1String(why)));
    };
    if (!text.startsWith(QLatin1String("0x")) && !text.startsWith(QLatin1String("0X"))) {
        throw refuse("does not start with 0x");
    }
    const QStringView digits = text.mid(2);
    if (digits.isEmpty()) {
        throw refuse("has no digits");
    }
    BigInt value = 0;
    for (const QChar c : digits) {
        const int digit = hexDigitValue(c);
        if (digit < 0) {
            throw refuse("is not hexadecimal");
        }
        // Each digit adds four bits: 0x1f gives 1, then 16 | 15 = 31. Testing the limit inside the
        // loop stops an overlong number at the first digit that passes it, while leading zeros do
        // not count.
        value = (value << 4) | digit;
        if (value > maxUint256()) {
            throw refuse("exceeds 256 bits");
        }
    }
    return value;
}

QString toQuantity(const BigInt& value) {
    if (value < 0) {
        throw ChainError::invalidArgument(QStringLiteral("a quantity cannot be negative"));
    }
    // The hex text comes without a prefix or leading zeros, so 0 gives 0x0 and 255 gives 0xff.
    return QStringLiteral("0x") +
           QString::fromStdString(value.str(0, std::ios_base::hex)).toLower();
}

quint64 parseSmallQuantity(QStringView text) {
    const BigInt value = parseQuantity(text);
    // Checked before the conversion, which could not hold a larger value in 64 bits.
    if (value > std::numeric_limits<quint64>::max()) {
        throw ChainError::badResponse(
            QStringLiteral("quantity \"%1\" exceeds 64 bits").arg(text.toString()));
    }
    return value.convert_to<quint64>();
}

QString formatUnits(const BigInt& amount, int decimals) {
    if (amount < 0) {
        throw ChainError::invalidArgument(QStringLiteral("an amount cannot be negative"));
    }
    const BigInt unit = boost::multiprecision::pow(BigInt(10), decimals);
    const BigInt whole = amount / unit;
    const BigInt remainder = amount % unit;
    // The padding keeps the zeros after the point. 1050000000 with 9 decimals leaves 50000000,
    // padded to 050000000 and trimmed to 05, so the result is 1.05; unpadded it would read 1.5. A
    // whole amount trims to nothing and is shown without a point.
    QString fraction =
        QString::fromStdString(remainder.str()).rightJustified(decimals, QLatin1Char('0'));
    while (fraction.endsWith(QLatin1Char('0'))) {
        fraction.chop(1);
    }
    const QString wholeText = QString::fromStdString(whole.str());
    return fraction.isEmpty() ? wholeText : wholeText + QLatin1Char('.') + fraction;
}

double weiToBnb(const Wei& wei) {
    static const Wei weiPerBnb = boost::multiprecision::pow(Wei(10), 18);
    // Split before converting, so that the whole coins and the rest are each rounded on their own
    // scale: 2.5e18 wei gives 2 + 0.5.
    const Wei whole = wei / weiPerBnb;
    const Wei remainder = wei % weiPerBnb;
    return whole.convert_to<double>() + remainder.convert_to<double>() / 1e18;
}

} // namespace cascalux::chain
