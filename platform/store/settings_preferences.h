#pragma once

#include "platform/store/preferences.h"

#include <QSettings>
#include <memory>

namespace cascalux::store {

// Preferences kept by QSettings: the user's native settings for organisation and application
// "Cascalux", or an INI file at a given path.
class SettingsPreferences : public Preferences {
public:
    SettingsPreferences();
    explicit SettingsPreferences(const QString& iniFilePath);

    std::optional<QStringList> stringList(const QString& key) const override;
    void setStringList(const QString& key, const QStringList& value) override;
    // Only a boolean reads back: any other stored value is nullopt, as nothing stored.
    std::optional<bool> boolValue(const QString& key) const override;
    void setBool(const QString& key, bool value) override;

private:
    std::unique_ptr<QSettings> settings_;
};

} // namespace cascalux::store
