#pragma once

#include "app/game/chain_client_factory.h"
#include "app/game/explorer_urls.h"
#include "app/screens/historial/historial_load.h"
#include "platform/store/preferences.h"
#include "platform/store/secure_store.h"

#include <functional>
#include <memory>

namespace cascalux::historial {

// Everything the history screen's state reaches outside itself, so that tests can replace it.
struct HistorialDependencies {
    // The payment book's kept entries live there.
    std::shared_ptr<store::SecureStore> secureStore;
    // The history read so far is kept there.
    std::shared_ptr<store::Preferences> preferences;
    // Builds the screen's own chain client on the endpoint URL it was opened with.
    game::ChainClientFactory chainFactory;
    // The current time in milliseconds since 1970-01-01 UTC (the payment book's clock).
    std::function<qint64()> clockMs;
    // Where the game contract's history begins.
    quint64 deploymentBlock = 0;
    HistorialLimits limits;
    // Where each row's transaction is shown (none without a base).
    game::ExplorerUrls explorer{QString()};

    // The app's secure store, preferences, chain client and build settings.
    static HistorialDependencies forApp();
};

} // namespace cascalux::historial
