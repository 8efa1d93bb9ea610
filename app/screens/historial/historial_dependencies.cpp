/*
 * Wires the history screen to the app's real services: keychain store, settings store, chain
 * client factory, system clock and build settings. The limits are not set here and keep the
 * defaults of HistorialLimits.
 */
#include "app/screens/historial/historial_dependencies.h"

#include "cascalux/build_settings.h"
#include "platform/store/keychain_secure_store.h"
#include "platform/store/settings_preferences.h"

#include <QDateTime>

namespace cascalux::historial {

HistorialDependencies HistorialDependencies::forApp() {
    HistorialDependencies dependencies;
    dependencies.secureStore = std::make_shared<store::KeychainSecureStore>();
    dependencies.preferences = std::make_shared<store::SettingsPreferences>();
    dependencies.chainFactory = game::appChainClientFactory();
    dependencies.clockMs = [] {
        return QDateTime::currentMSecsSinceEpoch();
    };
    dependencies.deploymentBlock = build_settings::deploymentBlock();
    dependencies.explorer = game::ExplorerUrls::ofBuild();
    return dependencies;
}

} // namespace cascalux::historial
