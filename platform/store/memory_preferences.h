#pragma once

#include "platform/store/preferences.h"

#include <QMap>

namespace cascalux::store {

// Preferences in memory, for tests.
class MemoryPreferences : public Preferences {
public:
    std::optional<QStringList> stringList(const QString& key) const override;
    void setStringList(const QString& key, const QStringList& value) override;
    std::optional<bool> boolValue(const QString& key) const override;
    void setBool(const QString& key, bool value) override;

    // Every list stored, by key.
    const QMap<QString, QStringList>& lists() const { return lists_; }
    // How many times setStringList was called.
    int listWrites() const { return listWrites_; }

private:
    QMap<QString, QStringList> lists_;
    QMap<QString, bool> bools_;
    int listWrites_ = 0;
};

} // namespace cascalux::store
