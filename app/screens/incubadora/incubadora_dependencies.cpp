#include "app/screens/incubadora/incubadora_dependencies.h"

#include "app/screens/nido/nido_screen.h"
#include "platform/store/settings_preferences.h"

namespace cascalux::incubadora {

IncubadoraDependencies IncubadoraDependencies::forApp() {
    IncubadoraDependencies dependencies;
    dependencies.chainFactory = game::appChainClientFactory();
    dependencies.preferences = std::make_shared<store::SettingsPreferences>();
    dependencies.nidoScreen = [] {
        return new nido::NidoScreen();
    };
    return dependencies;
}

} // namespace cascalux::incubadora
