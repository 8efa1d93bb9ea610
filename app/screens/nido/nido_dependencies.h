#pragma once

#include "app/game/chain_client_factory.h"
#include "app/game/endpoint_health.h"
#include "app/game/payment_settlement.h"
#include "app/game/read_failures.h"
#include "app/screens/canastas/canastas_args.h"
#include "app/screens/nido/bnb_withdrawal.h"
#include "app/screens/nido/entry_payment.h"
#include "app/screens/nido/hash_recovery.h"
#include "app/screens/nido/nido_entry_flow.h"
#include "platform/chain/sleep.h"
#include "platform/store/preferences.h"
#include "platform/store/secure_store.h"

#include <QStringList>
#include <QWidget>
#include <chrono>
#include <functional>
#include <memory>

namespace cascalux::nido {

// Everything the nest screen's state reaches outside itself, so that tests can replace it.
struct NidoDependencies {
    std::shared_ptr<store::SecureStore> secureStore;
    std::shared_ptr<store::Preferences> preferences;
    // Builds a chain client bound to the endpoint URL.
    game::ChainClientFactory chainFactory;
    // The text of the game contract's ABI; throws when it cannot be had.
    std::function<QString()> abiSource;
    // The current time in milliseconds since 1970-01-01 UTC.
    std::function<qint64()> clockMs;
    QString contractAddress;
    QStringList builtInRpcEndpoints;
    // Where the search for the wallet's hashes on the chain begins, and its bounds.
    quint64 deploymentBlock = 0;
    HashRecoveryLimits recoveryLimits;
    std::chrono::milliseconds balanceRefreshPeriod = std::chrono::seconds(60);
    // How often the journals are settled from the chain while the screen is shown.
    std::chrono::milliseconds settlementPeriod = std::chrono::seconds(30);
    game::PaymentSettlement::Limits settlementLimits;
    NidoEntryTimings entryTimings;
    EntryPaymentTimings paymentTimings;
    WithdrawalTimings withdrawalTimings;
    // The failed reads of each endpoint in this run, shared with the other screens.
    std::shared_ptr<game::ReadFailures> readFailures = std::make_shared<game::ReadFailures>();
    // The bounds and thresholds of "🩺 Probar RPCs".
    game::EndpointHealthLimits healthLimits;
    // The pause of every flow's waits.
    chain::Sleep sleep = chain::realSleep;
    // The basket screen the nest opens with a payment hash.
    std::function<QWidget*(const canastas::CanastasArgs&)> canastasScreen;

    // The real stores, chain client, asset and clock of the app, with its build settings.
    static NidoDependencies forApp();
};

} // namespace cascalux::nido
