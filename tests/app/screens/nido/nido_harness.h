/*
 * Wires the nest screen's dependencies to test doubles, so that a test decides what the chain, the
 * stores and the clock answer. The constructor fills in the dependencies; a test may then replace
 * some of them or put a wallet in the store, and after that make builds the state from them. The
 * outcome is read from the view, the stores and the recorded client URLs.
 */
#pragma once

#include "app/assets/app_assets.h"
#include "app/screens/canastas/canastas_screen.h"
#include "app/screens/nido/nido_screen_state.h"
#include "fake_nido_view.h"
#include "fake_node.h"
#include "platform/store/memory_preferences.h"
#include "slow_secure_store.h"

#include <QCoro/QCoroTask>

namespace cascalux::nido::testing {

inline const QStringList kBuiltIn{
    QStringLiteral("https://a.example"),  QStringLiteral("https://b.example"),
    QStringLiteral("https://c.example"),  QStringLiteral("https://d.example"),
    QStringLiteral("https://e.example"),  QStringLiteral("https://f.example/"),
    QStringLiteral("https://g.example/"), QStringLiteral("https://h.example/"),
    QStringLiteral("https://i.example/"),
};

inline constexpr qint64 kNowMs = 1765000000000; // in base 36: "mitvfg1s"

// A nest-screen state on in-memory stores, a fake node and a recording view.
struct NidoHarness {
    // Two of the lambdas below capture this, so a harness must stay where it was built.
    NidoHarness() {
        dependencies.secureStore = store;
        dependencies.preferences = preferences;
        // Whatever the URL, the client talks to the same fake node; clientUrls alone tells which
        // endpoint was asked for.
        dependencies.chainFactory = [this](const QString& url) {
            clientUrls.append(url);
            return chain->client();
        };
        dependencies.abiSource = [this] {
            // Read at the time of the call, so a test can set the flag after construction.
            if (abiMissing) {
                throw std::runtime_error("asset assets/contract_abi.json missing");
            }
            return app::readAppAsset(QStringLiteral("assets/contract_abi.json"));
        };
        dependencies.clockMs = [] {
            return kNowMs;
        };
        dependencies.contractAddress = QStringLiteral("0xe7f1725e7734ce288f8367e1bb143e90bb3f0512");
        dependencies.builtInRpcEndpoints = kBuiltIn;
        // A hash in hand opens the app's basket screen.
        dependencies.canastasScreen = [](const canastas::CanastasArgs& args) {
            return new canastas::CanastasScreen(args);
        };
    }

    NidoScreenState& make() {
        // A second call builds the new state before it destroys the old one, and references from
        // the first call then dangle.
        state = std::make_unique<NidoScreenState>(view, dependencies);
        return *state;
    }

    // Stores a whole wallet record as generateWallet would have.
    void storeWallet() {
        auto& v = store->values();
        v[QStringLiteral("mnemonic")] = QStringLiteral("abandon abandon abandon abandon abandon "
                                                       "abandon abandon abandon abandon abandon "
                                                       "abandon about");
        v[QStringLiteral("privateKey")] =
            QStringLiteral("0x1ab42cc412b618bdea3a599e3c9bae199ebf030895b039e9db1e30dafb12b727");
        v[QStringLiteral("publicAddress")] =
            QStringLiteral("0x9858effd232b4033e47d90003d41ec34ecaeda94");
        v[QStringLiteral("userId")] = QStringLiteral("0123456789abmitvfg1s");
        // 128 digits and "1b" make 130 hex digits, the 65 bytes of a signature in form only.
        v[QStringLiteral("userIdSignature")] = QStringLiteral("0x") + QString(128, u'1') + "1b";
    }

    // Every store operation waits a little, as the real store does.
    std::shared_ptr<store::MemorySecureStore> store = std::make_shared<SlowSecureStore>();
    std::shared_ptr<store::MemoryPreferences> preferences =
        std::make_shared<store::MemoryPreferences>();
    std::unique_ptr<game::testing::FakeNode> chain = std::make_unique<game::testing::FakeNode>();
    QStringList clientUrls;
    bool abiMissing = false;
    FakeNidoView view;
    NidoDependencies dependencies;
    // Declared last and so destroyed first, while the view and the dependencies it was built on
    // still exist.
    std::unique_ptr<NidoScreenState> state;
};

} // namespace cascalux::nido::testing
