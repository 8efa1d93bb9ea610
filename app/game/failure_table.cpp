#include "app/game/failure_table.h"

#include <algorithm>

namespace cascalux::game {

FailureTable::FailureTable(QList<FailureRow> rows, std::optional<QString> fallback)
    : rows_(std::move(rows))
    , fallback_(std::move(fallback)) {
}

std::optional<QString> FailureTable::classify(const QString& failureText) const {
    const QString text = failureText.toLower();
    for (const FailureRow& row : rows_) {
        const bool matches =
            std::any_of(row.needles.cbegin(), row.needles.cend(),
                        [&text](const QString& needle) { return text.contains(needle.toLower()); });
        if (matches) {
            return row.message;
        }
    }
    return fallback_;
}

} // namespace cascalux::game
