#pragma once

#include "app/screens/historial/historial_screen_state.h"
#include "canastas_entry_harness.h"
#include "node_front.h"
#include "platform/store/memory_preferences.h"
#include "platform/store/memory_secure_store.h"

#include <QString>
#include <memory>

namespace cascalux::historial::testing {

// A history opened on the devnet for one wallet, through a front that counts the methods it
// carried, on stores the test keeps between openings.
struct HistorialOpening {
    std::shared_ptr<game::testing::NodeFront> front;
    std::unique_ptr<HistorialScreenState> state;

    const HistorialLoadStatus& load() const { return *state->load(); }
    int count(const QString& method) const { return int(front->methods.count(method)); }
};

struct HistorialStores {
    std::shared_ptr<store::MemorySecureStore> secureStore =
        std::make_shared<store::MemorySecureStore>();
    std::shared_ptr<store::MemoryPreferences> preferences =
        std::make_shared<store::MemoryPreferences>();
};

HistorialArgs devnetArgs(const QString& wallet, const QString& url);
HistorialDependencies devnetDependencies(const HistorialStores& stores,
                                         std::shared_ptr<game::testing::NodeFront> front);

// Opens the wallet's history on the endpoint URL (the devnet's own by default) and starts it.
HistorialOpening openHistorial(const HistorialStores& stores, const QString& wallet,
                               const QString& url = {}, HistorialLimits limits = {});

} // namespace cascalux::historial::testing
