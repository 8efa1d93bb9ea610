/*
 * Judges a typed withdrawal address and words the verdict for the player. The checks stop at the
 * first refusal, and only an accepted result carries an address.
 */
#include "app/game/withdrawal_destination.h"

#include "platform/crypto/address.h"

#include <QRegularExpression>

namespace cascalux::game {

namespace {

using Verdict = WithdrawalDestination::Verdict;

// "12ab" and "1234" are not mixed, as each equals its own lower-case form; "12aB" differs from
// both forms.
bool isMixedCase(const QString& digits) {
    return digits != digits.toLower() && digits != digits.toUpper();
}

bool sameAddress(const QString& a, const QString& b) {
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

} // namespace

WithdrawalDestination WithdrawalDestination::check(const QString& typed, const QString& ownAddress,
                                                   const QString& contractAddress) {
    static const QRegularExpression form(QStringLiteral("^0x[0-9a-fA-F]{40}$"));
    // Trimming comes first because the form allows no surrounding spaces.
    const QString text = typed.trimmed();
    if (text.isEmpty()) {
        return {Verdict::Empty, {}, false};
    }
    if (!form.match(text).hasMatch()) {
        return {Verdict::BadForm, {}, false};
    }
    const QString checksummed = crypto::checksumAddress(text);
    // The prefix is skipped since its lower-case x would make upper-case digits look mixed.
    if (isMixedCase(text.mid(2)) && text != checksummed) {
        return {Verdict::BadChecksum, {}, false};
    }
    // The form guarantees 40 digits, so 40 zeros means nothing else is there.
    if (QStringView(text).mid(2).count(QLatin1Char('0')) == 40) {
        return {Verdict::Zero, {}, false};
    }
    // Case is ignored because one address can be typed in several accepted cases.
    if (sameAddress(text, ownAddress)) {
        return {Verdict::Own, {}, false};
    }
    return {Verdict::Accepted, checksummed, sameAddress(text, contractAddress)};
}

QString WithdrawalDestination::message() const {
    switch (verdict) {
    case Verdict::Accepted:
        return isGameContract ? QStringLiteral("⚠️ Es la dirección del contrato del juego, no "
                                               "una billetera. Lo que envíes ahí no vuelve.")
                              : QString();
    case Verdict::Empty:
        return {};
    case Verdict::BadForm:
        return QStringLiteral("❌ La dirección debe ser 0x y 40 caracteres hexadecimales.");
    case Verdict::BadChecksum:
        return QStringLiteral("❌ La dirección no pasa su verificación de mayúsculas (EIP-55). "
                              "Cópiala de nuevo.");
    case Verdict::Zero:
        return QStringLiteral("❌ No se puede enviar a la dirección cero.");
    case Verdict::Own:
        return QStringLiteral("❌ Es tu propia dirección.");
    }
    // Reached only by a value outside the enumerators.
    return {};
}

} // namespace cascalux::game
