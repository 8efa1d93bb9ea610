/*
 * Wires the basket screen to the running app: each call builds new store objects, while the record
 * of failed reads is the one shared by the run. The refresh period, entry timings and sleep keep
 * the struct's defaults.
 */
#include "app/screens/canastas/canastas_dependencies.h"

#include "app/screens/incubadora/incubadora.h"
#include "cascalux/build_settings.h"
#include "platform/store/keychain_secure_store.h"
#include "platform/store/settings_preferences.h"

#include <QDateTime>

namespace cascalux::canastas {

CanastasDependencies CanastasDependencies::forApp() {
    CanastasDependencies dependencies;
    dependencies.secureStore = std::make_shared<store::KeychainSecureStore>();
    dependencies.preferences = std::make_shared<store::SettingsPreferences>();
    dependencies.chainFactory = game::appChainClientFactory();
    // Replaces the struct's default, a fresh object that would not see the other screens' failed
    // reads.
    dependencies.readFailures = game::ReadFailures::session();
    dependencies.clockMs = [] {
        return QDateTime::currentMSecsSinceEpoch();
    };
    dependencies.contractAddress = build_settings::contractAddress();
    dependencies.incubadoraScreen = [](const incubadora::IncubadoraArgs& args) {
        return new incubadora::Incubadora(args);
    };
    return dependencies;
}

} // namespace cascalux::canastas
