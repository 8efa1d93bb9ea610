#pragma once

#include "app/main/home_screen.h"
#include "app/screens/canastas/canastas_screen.h"
#include "app/screens/incubadora/incubadora.h"
#include "app/screens/nido/nido_screen.h"
#include "app/ui/navigation_stack.h"
#include "canastas_entry_harness.h"
#include "fake_entry_node.h"
#include "incubadora_harness.h"
#include "recording_notifier.h"
#include "tests/app/screens/nido/nido_harness.h"
#include "tests/app/shown_app_window.h"

#include <QVBoxLayout>

namespace cascalux::testing {

// The game's four screens on fakes, each opening the next: the home screen; the nest screen on
// a fake node, with a stored wallet and the nests' prices; the basket screen on a scripted
// entry node that gives the player number 42; the incubator on a fake draw node whose basket
// keeps filling. All in a shown window of the app's size, on one navigation stack.
struct GameOnFakes {
    GameOnFakes() {
        nest.storeWallet();
        nest.chain->balance = chain::Wei("500000000000000000");
        for (int nido = 1; nido <= 3; ++nido) {
            nest.chain->prices.insert(nido, chain::Wei("10000000000000000") * nido);
        }
        nest.dependencies.canastasScreen = [this](const canastas::CanastasArgs& args) {
            return new canastas::CanastasScreen(args, basket.dependencies, nullptr);
        };
        // The basket screen signs with the nest's wallet.
        const auto& wallet = nest.store->values();
        basket.useWallet({wallet.value(QStringLiteral("privateKey")),
                          wallet.value(QStringLiteral("publicAddress")),
                          wallet.value(QStringLiteral("userId")),
                          wallet.value(QStringLiteral("userIdSignature"))});
        basket.dependencies.incubadoraScreen = [this](const incubadora::IncubadoraArgs& args) {
            return new incubadora::Incubadora(args, draw.dependencies, nullptr);
        };
        draw.node->participantes = {5};
        draw.dependencies.timings.pollPeriod = std::chrono::seconds(10);
        draw.dependencies.notifier = notifier;
        draw.dependencies.assetsDirectory =
            qEnvironmentVariable("CASCALUX_BINARY_DIR") + QStringLiteral("/bin/data");
        draw.dependencies.nidoScreen = [] {
            return new QWidget;
        };
        auto* layout = new QVBoxLayout(&window);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(stack);
        stack->show();
    }

    // The first screen, opening the nest screen of these fakes.
    app::HomeScreen* home() {
        return new app::HomeScreen([this] { return nido(); }, nullptr);
    }
    nido::NidoScreen* nido() { return new nido::NidoScreen(nest.dependencies, nullptr); }
    canastas::CanastasScreen* canastas() {
        return new canastas::CanastasScreen(basket.args, basket.dependencies, nullptr);
    }
    incubadora::Incubadora* incubadora() {
        return new incubadora::Incubadora(draw.args, draw.dependencies, nullptr);
    }

    nido::testing::NidoHarness nest;
    std::shared_ptr<canastas::testing::FakeEntryNode> entryNode =
        std::make_shared<canastas::testing::FakeEntryNode>();
    canastas::testing::EntryHarness basket{entryNode};
    incubadora::testing::IncubadoraHarness draw;
    std::shared_ptr<incubadora::testing::RecordingNotifier> notifier =
        std::make_shared<incubadora::testing::RecordingNotifier>();
    ShownAppWindow window;
    ui::NavigationStack* stack = new ui::NavigationStack;
};

} // namespace cascalux::testing
