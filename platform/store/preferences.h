#pragma once

#include <QString>
#include <QStringList>
#include <optional>

namespace cascalux::store {

// The preferences store: plain (unencrypted) lists of texts and booleans by key.
class Preferences {
public:
    virtual ~Preferences() = default;

    // The list stored under the key, or nullopt when nothing was ever stored there.
    virtual std::optional<QStringList> stringList(const QString& key) const = 0;
    virtual void setStringList(const QString& key, const QStringList& value) = 0;

    virtual std::optional<bool> boolValue(const QString& key) const = 0;
    virtual void setBool(const QString& key, bool value) = 0;
};

} // namespace cascalux::store
