/*
 * Converts between BNB text and wei; parsing shifts the decimal point within the text itself, so
 * no floating-point rounding enters.
 */
#include "app/game/bnb_amount.h"

#include <QRegularExpression>

namespace cascalux::game {

namespace {

constexpr int kDecimals = 18;

} // namespace

std::optional<chain::Wei> parseBnbAmount(const QString& text) {
    static const QRegularExpression form(QStringLiteral("^([0-9]*)(?:[.,]([0-9]{0,18}))?$"));
    const QString trimmed = text.trimmed();
    const QRegularExpressionMatch match = form.match(trimmed);
    const QString whole = match.captured(1);
    const QString fraction = match.captured(2);
    // Empty text and a lone "." both match the pattern, so they are refused here.
    if (!match.hasMatch() || (whole.isEmpty() && fraction.isEmpty())) {
        return std::nullopt;
    }
    // Padding the fraction to 18 places scales the amount to wei: "1.5" becomes "1", "5" and 17
    // zeros.
    QString digits = whole + fraction.leftJustified(kDecimals, QLatin1Char('0'));
    // A leading zero would make the digits octal to Boost.
    while (digits.size() > 1 && digits.startsWith(QLatin1Char('0'))) {
        digits.remove(0, 1);
    }
    return chain::Wei(digits.toStdString());
}

QString bnbAmountText(const chain::Wei& wei) {
    return chain::formatUnits(wei, kDecimals);
}

} // namespace cascalux::game
