/*
 * Wires the incubator to the running app's services, leaving the timings and the chain pause at
 * the defaults the struct gives them.
 */
#include "app/screens/incubadora/incubadora_dependencies.h"

#include "app/assets/app_assets.h"
#include "app/screens/nido/nido_screen.h"
#include "platform/store/settings_preferences.h"

namespace cascalux::incubadora {

IncubadoraDependencies IncubadoraDependencies::forApp() {
    IncubadoraDependencies dependencies;
    dependencies.chainFactory = game::appChainClientFactory();
    dependencies.readFailures = game::ReadFailures::session();
    dependencies.preferences = std::make_shared<store::SettingsPreferences>();
    dependencies.notifier = ui::appDesktopNotifier();
    // Runs only when called, so building the dependencies creates no nest screen.
    dependencies.nidoScreen = [] {
        return new nido::NidoScreen();
    };
    dependencies.assetsDirectory = app::appModuleDirectory();
    return dependencies;
}

} // namespace cascalux::incubadora
