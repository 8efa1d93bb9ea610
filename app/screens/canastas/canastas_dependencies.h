#pragma once

#include "app/game/chain_client_factory.h"
#include "app/game/read_failures.h"
#include "app/screens/canastas/canastas_entry_timings.h"
#include "app/screens/incubadora/incubadora_args.h"
#include "platform/chain/sleep.h"
#include "platform/store/preferences.h"
#include "platform/store/secure_store.h"

#include <QString>
#include <QWidget>
#include <chrono>
#include <functional>
#include <memory>

namespace cascalux::canastas {

// Everything the basket screen's state reaches outside itself, so that tests can replace it.
struct CanastasDependencies {
    std::shared_ptr<store::SecureStore> secureStore;
    // The wallet record's marker lives there.
    std::shared_ptr<store::Preferences> preferences;
    // Builds the screen's own chain client on the endpoint URL it was opened with.
    game::ChainClientFactory chainFactory;
    // The current time in milliseconds since 1970-01-01 UTC (the wallet record's clock).
    std::function<qint64()> clockMs;
    // The build's game contract address.
    QString contractAddress;
    // The failed reads of each endpoint in this run, shared with the other screens.
    std::shared_ptr<game::ReadFailures> readFailures = std::make_shared<game::ReadFailures>();
    std::chrono::milliseconds balanceRefreshPeriod = std::chrono::seconds(60);
    CanastasEntryTimings entryTimings;
    // The pause of the entry's waits.
    chain::Sleep sleep = chain::realSleep;
    // The incubator an entry opens.
    std::function<QWidget*(const incubadora::IncubadoraArgs&)> incubadoraScreen;

    // The app's secure store, preferences, chain client and build settings.
    static CanastasDependencies forApp();
};

} // namespace cascalux::canastas
