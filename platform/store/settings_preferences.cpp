#include "platform/store/settings_preferences.h"

namespace cascalux::store {

SettingsPreferences::SettingsPreferences()
    : settings_(
          std::make_unique<QSettings>(QStringLiteral("Cascalux"), QStringLiteral("Cascalux"))) {
}

SettingsPreferences::SettingsPreferences(const QString& iniFilePath)
    : settings_(std::make_unique<QSettings>(iniFilePath, QSettings::IniFormat)) {
}

std::optional<QStringList> SettingsPreferences::stringList(const QString& key) const {
    if (!settings_->contains(key)) {
        return std::nullopt;
    }
    // An empty list reads back as an invalid value, which converts to the empty list.
    return settings_->value(key).toStringList();
}

void SettingsPreferences::setStringList(const QString& key, const QStringList& value) {
    settings_->setValue(key, value);
    settings_->sync();
}

std::optional<bool> SettingsPreferences::boolValue(const QString& key) const {
    const QVariant value = settings_->value(key);
    if (value.typeId() == QMetaType::Bool) {
        return value.toBool();
    }
    // Files and the registry keep a boolean as its text; any other text was not written by us
    // and counts as nothing stored.
    const QString text = value.toString();
    if (text == QLatin1String("true") || text == QLatin1String("false")) {
        return text == QLatin1String("true");
    }
    return std::nullopt;
}

void SettingsPreferences::setBool(const QString& key, bool value) {
    settings_->setValue(key, value);
    settings_->sync();
}

} // namespace cascalux::store
