/*
 * Fills the nest screen's dependencies with the app's real stores, build settings, chain client
 * factory and clock; periods and limits that are not assigned here keep the struct's defaults.
 */
#include "app/screens/nido/nido_dependencies.h"

#include "app/assets/app_assets.h"
#include "app/screens/canastas/canastas_screen.h"
#include "cascalux/build_settings.h"
#include "platform/store/keychain_secure_store.h"
#include "platform/store/settings_preferences.h"

#include <QDateTime>

namespace cascalux::nido {

NidoDependencies NidoDependencies::forApp() {
    NidoDependencies dependencies;
    dependencies.secureStore = std::make_shared<store::KeychainSecureStore>();
    dependencies.preferences = std::make_shared<store::SettingsPreferences>();
    dependencies.contractAddress = build_settings::contractAddress();
    dependencies.builtInRpcEndpoints = build_settings::builtInRpcEndpoints();
    dependencies.deploymentBlock = build_settings::deploymentBlock();
    dependencies.chainFactory = game::appChainClientFactory();
    // Replaces the struct's default, a fresh object that no other screen would see.
    dependencies.readFailures = game::ReadFailures::session();
    // Read on each call, so a failure reaches the caller and not forApp.
    dependencies.abiSource = [] {
        return app::readAppAsset(QStringLiteral("assets/contract_abi.json"));
    };
    dependencies.clockMs = [] {
        return QDateTime::currentMSecsSinceEpoch();
    };
    // No parent is passed; NidoDialogs pushes the result on the navigation stack.
    dependencies.canastasScreen = [](const canastas::CanastasArgs& args) {
        return new canastas::CanastasScreen(args);
    };
    return dependencies;
}

} // namespace cascalux::nido
