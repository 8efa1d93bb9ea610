/*
 * Converts the per-nest hash lists to and from their stored JSON text and checks the form of a
 * single hash. Parsing is all or nothing: one bad name or value rejects the whole text, so the
 * caller can put it aside complete. List elements need only be texts; their hash format is not
 * checked here.
 */
#include "app/game/payment_hashes.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>

namespace cascalux::game {

namespace {

// A member name as a nest number; nullopt when it is not decimal or does not fit an int.
std::optional<int> nestNumber(const QString& name) {
    static const QRegularExpression decimal(
        QRegularExpression::anchoredPattern(QStringLiteral("[+-]?[0-9]+")));
    bool fits = false;
    const int number = name.toInt(&fits, 10);
    // Both tests are needed: toInt ignores surrounding white space, which the pattern refuses,
    // while "2147483648" matches the pattern but does not fit.
    if (!decimal.match(name).hasMatch() || !fits) {
        return std::nullopt;
    }
    return number;
}

// An empty array is valid and gives an empty list, distinct from the nullopt for a value that is
// not an array of texts.
std::optional<QStringList> texts(const QJsonValue& value) {
    if (!value.isArray()) {
        return std::nullopt;
    }
    QStringList list;
    for (const QJsonValue& element : value.toArray()) {
        if (!element.isString()) {
            return std::nullopt;
        }
        list.append(element.toString());
    }
    return list;
}

QString compactJson(const QJsonArray& array) {
    return QString::fromUtf8(QJsonDocument(array).toJson(QJsonDocument::Compact));
}

} // namespace

std::optional<PaymentHashes> parsePaymentHashes(const QString& text) {
    const QJsonDocument document = QJsonDocument::fromJson(text.toUtf8());
    if (!document.isObject()) {
        return std::nullopt;
    }
    PaymentHashes hashes;
    const QJsonObject object = document.object();
    for (auto member = object.begin(); member != object.end(); ++member) {
        const std::optional<int> nido = nestNumber(member.key());
        std::optional<QStringList> list = texts(member.value());
        if (!nido || !list) {
            return std::nullopt;
        }
        hashes.insert(*nido, std::move(*list));
    }
    return hashes;
}

QString encodePaymentHashes(const PaymentHashes& hashes) {
    // Built by hand: QJsonObject would order the names as texts ("10" before "2").
    QStringList members;
    for (auto nest = hashes.cbegin(); nest != hashes.cend(); ++nest) {
        // The number needs no escaping inside the quotes, and compactJson escapes the texts. {2:
        // [A], 10: [B]} becomes {"2":["A"],"10":["B"]}, and an empty map becomes {}.
        members.append(QLatin1Char('"') + QString::number(nest.key()) + QStringLiteral("\":") +
                       compactJson(QJsonArray::fromStringList(nest.value())));
    }
    return QLatin1Char('{') + members.join(QLatin1Char(',')) + QLatin1Char('}');
}

// Only the test ignores white space; a caller that keeps the text must trim it itself.
bool isPaymentHashFormat(const QString& text) {
    static const QRegularExpression form(
        QRegularExpression::anchoredPattern(QStringLiteral("0x[0-9a-fA-F]{64}")));
    return form.match(text.trimmed()).hasMatch();
}

} // namespace cascalux::game
