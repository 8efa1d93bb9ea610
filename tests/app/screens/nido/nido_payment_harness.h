#pragma once

#include "app/screens/nido/nido_screen_state.h"
#include "cascalux/build_settings.h"
#include "devnet_tools.h"
#include "fake_nido_view.h"
#include "node_front.h"
#include "platform/chain/http_transport.h"
#include "platform/chain/retry_policy.h"
#include "platform/store/memory_preferences.h"
#include "platform/store/memory_secure_store.h"

#include <QtTest>
#include <memory>

namespace cascalux::nido::testing {

using namespace std::chrono_literals;
using game::testing::NodeFront;

// The nest screen's state on the devnet, every request through a front the test controls.
struct PaymentHarness {
    PaymentHarness() {
        dependencies = NidoDependencies::forApp();
        dependencies.secureStore = store;
        dependencies.preferences = preferences;
        dependencies.chainFactory = [this](const QString& url) {
            chain::HttpTransportOptions options;
            options.extraCaFile = build_settings::extraCaFile();
            options.defaultTimeLimit = requestTimeLimit;
            auto node = std::make_shared<chain::HttpTransport>(QUrl(url), options);
            front = std::make_shared<NodeFront>(node);
            return std::make_shared<chain::ChainClient>(front, nullptr, retry);
        };
        dependencies.paymentTimings = {100ms, {5s, 20ms, 300ms, 100ms}, 20ms, 100ms, 3s, 2s};
        dependencies.entryTimings = {3s, 10ms};
        dependencies.settlementPeriod = 200ms;
        state = std::make_unique<NidoScreenState>(view, dependencies);
        view.opcion = OpcionNido::Pagar;
        view.pagar = true;
        view.copiar = true;
    }

    // A new wallet with BNB (or none), the client built and the prices read.
    void startWithWallet(const QString& bnb) {
        QCoro::waitFor(state->loadWalletData());
        QCoro::waitFor(state->initializeRpcAndClient());
        QCoro::waitFor(state->generateWallet());
        QVERIFY(state->hasWallet());
        if (!bnb.isEmpty()) {
            QVERIFY(game::testing::fundOnDevnet(*state->publicAddress(), bnb));
        }
        QTRY_COMPARE_WITH_TIMEOUT(state->preciosVisuales().value(3), 0.03, 20000);
    }

    QString storedHashes() const { return store->values().value("paymentHashes"); }
    QList<game::PendingPayment> journal() const {
        return QCoro::waitFor(state->paymentBook()->pendingPayments());
    }

    // The time limit of every request on the chain clients built from here on.
    std::chrono::milliseconds requestTimeLimit = chain::defaultRequestTimeLimit;
    std::shared_ptr<store::MemorySecureStore> store = std::make_shared<store::MemorySecureStore>();
    std::shared_ptr<store::MemoryPreferences> preferences =
        std::make_shared<store::MemoryPreferences>();
    std::shared_ptr<NodeFront> front;
    // The retry policy of the clients built from here on.
    chain::RetryPolicy retry = chain::RetryPolicy::none();
    FakeNidoView view;
    NidoDependencies dependencies;
    std::unique_ptr<NidoScreenState> state;
};

} // namespace cascalux::nido::testing
