/*
 * Builds a basket screen that tests can drive without a network or a real store. The constructor
 * wires the fakes, the arguments, a window and a stack together; a test then changes whatever it
 * needs and calls open(), which creates the screen from those values and pushes it. After that,
 * state() reaches the screen's state and dialog() waits for a dialog to appear in the window.
 */
#pragma once

#include "app/assets/app_assets.h"
#include "app/game/wallet_record.h"
#include "app/screens/canastas/canastas_screen.h"
#include "app/screens/canastas/canastas_screen_state.h"
#include "app/screens/incubadora/incubadora.h"
#include "app/screens/nido/slow_secure_store.h"
#include "app/ui/dialog.h"
#include "app/ui/navigation_stack.h"
#include "fake_node.h"
#include "platform/store/memory_preferences.h"
#include "tests/app/shown_app_window.h"

#include <QCoro/QCoroTask>
#include <QPointer>
#include <QVBoxLayout>
#include <QtTest>

namespace cascalux::canastas::testing {

inline const QString kRpcUrl = QStringLiteral("https://bsc.example/rpc");
inline const QString kContract = QStringLiteral("0xe7f1725e7734ce288f8367e1bb143e90bb3f0512");
inline const QString kPaymentHash = QStringLiteral("0x") + QString(64, u'a');
inline const QString kNoMostrarKey = QStringLiteral("noMostrarMensajeBienvenida");

// A basket screen on an in-memory store, a fake node and a real navigation stack in a shown
// window of the app's size, above a first screen it goes back to.
struct CanastasScreenHarness {
    CanastasScreenHarness() {
        dependencies.secureStore = store;
        dependencies.preferences = preferences;
        // Captures this and looks at chain when called, so the harness must stay at the address
        // where it was built.
        dependencies.chainFactory = [this](const QString& url) {
            clientUrls.append(url);
            return chain->client();
        };
        dependencies.clockMs = [] {
            return qint64(1765000000000);
        };
        dependencies.contractAddress = kContract;
        dependencies.incubadoraScreen = [](const incubadora::IncubadoraArgs& args) {
            return new incubadora::Incubadora(args);
        };
        args.rpcUrl = kRpcUrl;
        args.contractAddress = kContract;
        args.abiJson = app::readAppAsset(QStringLiteral("assets/contract_abi.json"));
        args.publicAddress = QStringLiteral("0x9858effd232b4033e47d90003d41ec34ecaeda94");
        args.nidoId = 2;
        args.userId = QStringLiteral("0123456789abmitvfg1s");
        args.userIdSignature = QStringLiteral("0x") + QString(128, u'1') + QStringLiteral("1b");
        args.paymentHash = kPaymentHash;
        args.chainId = 56;
        (new QVBoxLayout(&window))->addWidget(stack);
        // Qt keeps a child that joins an already visible parent hidden until it is shown itself.
        stack->show();
        stack->push(first);
    }

    // A whole wallet record, as the nest screen stores it.
    game::WalletRecord::NewWalletResult storeWallet() {
        // Shares the screen's store, so call it before open() when the screen should find a key.
        const game::WalletRecord record(store, preferences, dependencies.clockMs);
        return QCoro::waitFor(record.generate());
    }

    CanastasScreen& open() {
        screen = new CanastasScreen(args, dependencies);
        stack->push(screen);
        return *screen;
    }

    CanastasScreenState& state() const { return screen->state(); }

    ui::Dialog* dialog(const QString& name) const {
        // Runs the event loop for up to 2000 ms; on a timeout the result is null.
        if (!QTest::qWaitFor([&] { return window.findChild<ui::Dialog*>(name) != nullptr; },
                             2000)) {
            qWarning() << "no dialog named" << name;
        }
        return window.findChild<ui::Dialog*>(name);
    }

    std::shared_ptr<nido::testing::SlowSecureStore> store =
        std::make_shared<nido::testing::SlowSecureStore>();
    std::shared_ptr<store::MemoryPreferences> preferences =
        std::make_shared<store::MemoryPreferences>();
    std::unique_ptr<game::testing::FakeNode> chain = std::make_unique<game::testing::FakeNode>();
    QStringList clientUrls;
    CanastasDependencies dependencies;
    CanastasArgs args;
    // Members are destroyed in reverse order: the window takes the stack and its widgets with it
    // while the fakes above still exist.
    ShownAppWindow window;
    ui::NavigationStack* stack = new ui::NavigationStack;
    QWidget* first = new QWidget;
    // Turns null when the screen is destroyed, which tests use to see it go.
    QPointer<CanastasScreen> screen;
};

} // namespace cascalux::canastas::testing
