/*
 * Checks that registration goes on after a failure: each plugin is called in the order added, one
 * that throws is reported on the given stream and left out of the returned list. The first test
 * uses made-up callbacks, the second the app's own plugins.
 */
#include "app/main/app_plugins.h"
#include "app/main/plugin_registry.h"

#include <QtTest>
#include <sstream>
#include <stdexcept>

using cascalux::app::PluginRegistry;

class PluginRegistryTest : public QObject {
    Q_OBJECT

private slots:
    void aThrowingRegistrationIsReportedAndTheOthersStillRegister() {
        QStringList calls;
        PluginRegistry registry;
        registry.add("secure_storage", [&] { calls << "secure_storage"; });
        registry.add("path_provider", [&] {
            // Recorded before the throw, so calls lists all four while registered lists just the
            // two that returned.
            calls << "path_provider";
            throw std::runtime_error("disk full");
        });
        registry.add("shared_preferences", [&] {
            calls << "shared_preferences";
            // An int is not a std::exception and has no what(), hence the "unknown error" in the
            // report.
            throw 42;
        });
        registry.add("url_launcher", [&] { calls << "url_launcher"; });
        std::ostringstream console;

        const QStringList registered = registry.registerAll(console);

        QCOMPARE(calls, (QStringList{"secure_storage", "path_provider", "shared_preferences",
                                     "url_launcher"}));
        QCOMPARE(registered, (QStringList{"secure_storage", "url_launcher"}));
        QCOMPARE(console.str(), std::string("Failed to register plugin path_provider: disk full\n"
                                            "Failed to register plugin shared_preferences: "
                                            "unknown error\n"));
    }

    void theAppPluginsRegisterInOrderEvenWithoutASecretService() {
        // Takes the session bus away for the whole process, so secure_storage fails the same way
        // on every machine.
        qunsetenv("DBUS_SESSION_BUS_ADDRESS");
        std::ostringstream console;

        const QStringList registered = cascalux::app::appPlugins().registerAll(console);

        QCOMPARE(registered, (QStringList{"path_provider", "shared_preferences", "url_launcher"}));
        QCOMPARE(console.str(), std::string("Failed to register plugin secure_storage: no D-Bus "
                                            "session bus for the Secret Service\n"));
        QCOMPARE(QCoreApplication::applicationName(), QStringLiteral("Cascalux"));
    }
};

QTEST_MAIN(PluginRegistryTest)
#include "plugin_registry_test.moc"
