/*
 * Finds a player message by looking for needles in a failure's text; since the first row with a
 * hit wins, narrower rows must stand before broader ones.
 */
#include "app/game/failure_table.h"

#include <algorithm>

namespace cascalux::game {

FailureTable::FailureTable(QList<FailureRow> rows, std::optional<QString> fallback)
    : rows_(std::move(rows))
    , fallback_(std::move(fallback)) {
}

bool containsNeedle(const QString& failureText, const QStringList& needles) {
    const QString text = failureText.toLower();
    // An empty list matches nothing, but an empty needle is contained in every text.
    return std::any_of(needles.cbegin(), needles.cend(),
                       [&text](const QString& needle) { return text.contains(needle.toLower()); });
}

std::optional<QString> FailureTable::classify(const QString& failureText) const {
    if (const FailureRow* row = firstMatchingRow(rows_, failureText)) {
        return row->message;
    }
    return fallback_;
}

} // namespace cascalux::game
