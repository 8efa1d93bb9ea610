/*
 * Supplies the start-up steps that the registry runs, each one a check that throws when something
 * the app needs is absent. Only the path step also changes something: it names the application and
 * creates the data folder. Its place before the preferences step matters, because a default
 * QSettings finds its store by those names.
 */
#include "app/main/app_plugins.h"

#include <QCoreApplication>
#include <QDir>
#include <QGuiApplication>
#include <QSettings>
#include <QStandardPaths>
#include <stdexcept>

namespace cascalux::app {

namespace {

// Outside Linux this step does nothing and so succeeds. On Linux it tests only that the bus
// address is set, not that the service answers.
void registerSecureStorage() {
#ifdef Q_OS_LINUX
    // The Secret Service (gnome-keyring) is reached over the session's D-Bus.
    if (qEnvironmentVariableIsEmpty("DBUS_SESSION_BUS_ADDRESS")) {
        throw std::runtime_error("no D-Bus session bus for the Secret Service");
    }
#endif
}

void registerPathProvider() {
    // QSettings and QStandardPaths file our data under these names.
    QCoreApplication::setOrganizationName(QStringLiteral("Cascalux"));
    QCoreApplication::setApplicationName(QStringLiteral("Cascalux"));
    const QString support = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    // mkpath also succeeds when the folder is already there, so later starts pass as the first one
    // did.
    if (support.isEmpty() || !QDir().mkpath(support)) {
        throw std::runtime_error("no writable application-support folder");
    }
}

void registerSharedPreferences() {
    // A temporary object is enough here: its status tells of an access or format error.
    if (QSettings().status() != QSettings::NoError) {
        throw std::runtime_error("the preferences store cannot be opened");
    }
}

void registerUrlLauncher() {
    if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance())) {
        throw std::runtime_error("opening URLs needs a GUI application");
    }
}

} // namespace

PluginRegistry appPlugins() {
    PluginRegistry registry;
    registry.add(QStringLiteral("secure_storage"), registerSecureStorage);
    registry.add(QStringLiteral("path_provider"), registerPathProvider);
    registry.add(QStringLiteral("shared_preferences"), registerSharedPreferences);
    registry.add(QStringLiteral("url_launcher"), registerUrlLauncher);
    return registry;
}

} // namespace cascalux::app
