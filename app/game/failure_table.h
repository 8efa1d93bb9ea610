#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

namespace cascalux::game {

// True when the failure's text contains one of the needles, both compared in lower case.
bool containsNeedle(const QString& failureText, const QStringList& needles);

// The first of the rows (any type with a QStringList `needles`) whose needles the failure's text
// contains, or nullptr. Flows whose rows carry more than a message keep them in their own type.
template <typename Row>
const Row* firstMatchingRow(const QList<Row>& rows, const QString& failureText) {
    for (const Row& row : rows) {
        if (containsNeedle(failureText, row.needles)) {
            return &row;
        }
    }
    return nullptr;
}

// One row of a failure table: when a failure's text contains any of the needles, the player is
// told the message.
struct FailureRow {
    QStringList needles;
    QString message;
};

// Turns failure texts into what the player is told. Texts are compared in lower case, so the
// needles may be written as the chain client spells them ("SocketException"); the first row
// with a matching needle decides. Each flow gives its own rows as data.
class FailureTable {
public:
    FailureTable(QList<FailureRow> rows, std::optional<QString> fallback = std::nullopt);

    // The message of the first matching row, else the fallback (if any).
    std::optional<QString> classify(const QString& failureText) const;

private:
    QList<FailureRow> rows_;
    std::optional<QString> fallback_;
};

} // namespace cascalux::game
