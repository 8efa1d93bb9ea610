/*
 * Abbreviates long text by its ends: 10 characters stay whole, 11 become 13.
 */
#include "app/game/short_text.h"

namespace cascalux::game {

QString shortText(const QString& text) {
    if (text.size() < 11) {
        return text;
    }
    return text.left(6) + QStringLiteral("...") + text.right(4);
}

} // namespace cascalux::game
