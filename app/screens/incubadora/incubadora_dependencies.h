#pragma once

#include "app/game/chain_client_factory.h"
#include "app/game/read_failures.h"
#include "app/screens/incubadora/incubadora_timings.h"
#include "app/ui/desktop_notifier.h"
#include "platform/chain/sleep.h"
#include "platform/store/preferences.h"

#include <QString>
#include <functional>
#include <memory>

class QWidget;

namespace cascalux::incubadora {

// Everything the incubator reaches outside itself, so that tests can replace it.
struct IncubadoraDependencies {
    // Builds the screen's own chain client on the endpoint URL it was opened with.
    game::ChainClientFactory chainFactory;
    // Also holds whether the player wants desktop notifications.
    std::shared_ptr<store::Preferences> preferences;
    // Tells the player on the desktop that the draw ended while they looked elsewhere.
    std::shared_ptr<ui::DesktopNotifier> notifier;
    // The failed reads of each endpoint in this run, shared with the other screens.
    std::shared_ptr<game::ReadFailures> readFailures = std::make_shared<game::ReadFailures>();
    // The nest screen that replaces every screen when the incubator is left.
    std::function<QWidget*()> nidoScreen;
    IncubadoraTimings timings;
    // The folder that holds the files delivered beside the app ("assets/animations/...").
    QString assetsDirectory;
    // The pause between the attempts of a chain read.
    chain::Sleep sleep = chain::realSleep;

    // The app's chain client, preferences, nest screen and the app library's folder.
    static IncubadoraDependencies forApp();
};

} // namespace cascalux::incubadora
