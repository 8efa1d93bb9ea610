/*
 * Keeps lists and booleans in separate maps, so one key may hold both, and answers nullopt for a
 * key never set, as distinct from an empty list or false.
 */
#include "platform/store/memory_preferences.h"

namespace cascalux::store {

std::optional<QStringList> MemoryPreferences::stringList(const QString& key) const {
    const auto found = lists_.constFind(key);
    if (found == lists_.constEnd()) {
        return std::nullopt;
    }
    return *found;
}

void MemoryPreferences::setStringList(const QString& key, const QStringList& value) {
    lists_.insert(key, value);
    // Storing an unchanged list counts too.
    ++listWrites_;
}

std::optional<bool> MemoryPreferences::boolValue(const QString& key) const {
    const auto found = bools_.constFind(key);
    if (found == bools_.constEnd()) {
        return std::nullopt;
    }
    return *found;
}

void MemoryPreferences::setBool(const QString& key, bool value) {
    bools_.insert(key, value);
}

} // namespace cascalux::store
