// The end of the nest screen while its chain reads are on their way: closing the client fails
// them at once, and nothing of the screen may run afterwards (run under AddressSanitizer).
#include "app/game/spend_in_flight.h"
#include "app/screens/nido/hash_recovery_dialog.h"
#include "app/screens/nido/nido_screen.h"
#include "app/screens/nido/nido_screen_state.h"
#include "held_transport.h"
#include "nido_harness.h"
#include "task_runner.h"
#include "tests/app/shown_app_window.h"

#include <QPointer>
#include <QtTest>

using namespace cascalux;
using namespace cascalux::nido;
using namespace cascalux::nido::testing;

class NidoLifetimeTest : public QObject {
    Q_OBJECT

private slots:
    void closingTheScreenDuringReadsRunsNothingOfIt() {
        NidoHarness h;
        h.storeWallet();
        QPointer<game::testing::HeldTransport> transport;
        h.dependencies.chainFactory = game::testing::holdingChainFactory(transport);
        ShownAppWindow window;
        auto* screen = new NidoScreen(h.dependencies, &window);
        screen->show();
        int changes = 0;
        connect(&screen->state(), &NidoScreenState::changed, this, [&changes] { ++changes; });
        // The balance and the first price are both waiting for the node.
        QTRY_VERIFY(transport && transport->waiting() == 2);
        const int changesBefore = changes;
        delete screen;
        QCOMPARE(changes, changesBefore);
        QTest::qWait(50);
    }

    void closingTheStateDuringTheHashCheckRunsNothingOfIt() {
        NidoHarness h;
        h.storeWallet();
        h.store->values()[QStringLiteral("paymentHashes")] =
            QStringLiteral(R"({"1":["0x%1"]})").arg(QString(64, u'a'));
        // The check's hashesUsados call waits for the node until the client closes.
        QPointer<game::testing::HeldTransport> transport;
        h.dependencies.chainFactory = game::testing::holdingChainFactory(transport);
        bool stateGone = false;
        bool pausedAfterTheEnd = false;
        h.dependencies.sleep = [&](std::chrono::milliseconds) -> QCoro::Task<> {
            pausedAfterTheEnd = pausedAfterTheEnd || stateGone;
            co_return;
        };
        auto& state = h.make();
        QCoro::waitFor(state.loadWalletData());
        QCoro::waitFor(state.initializeRpcAndClient());
        h.view.shown.clear();
        state.mostrarOpcionesNido(1, QStringLiteral("Nido Cripto 1"));
        QTRY_VERIFY(transport && transport->waiting() >= 1);
        // Closing the client inside the destructor resumes the check at once.
        stateGone = true;
        h.state.reset();
        QTest::qWait(50);
        QVERIFY(!pausedAfterTheEnd);
        QCOMPARE(h.view.shown, QStringList{QStringLiteral("verificando")});
    }

    void closingTheScreenDuringTheHashSearchRunsNothingOfIt() {
        NidoHarness h;
        h.storeWallet();
        QPointer<game::testing::HeldTransport> transport;
        h.dependencies.chainFactory = game::testing::holdingChainFactory(transport);
        ShownAppWindow window;
        auto* screen = new NidoScreen(h.dependencies, &window);
        screen->show();
        QTRY_VERIFY(screen->state().hasWallet() && screen->state().hasChainClient());
        const int waitingBefore = transport->waiting();
        screen->state().buscarMisHashes();
        QVERIFY(screen->state().buscandoHashes());
        QTRY_COMPARE(transport->waiting(), waitingBefore + 1);
        QVERIFY(window.findChild<HashRecoveryDialog*>());
        delete screen;
        QTRY_VERIFY(!window.findChild<HashRecoveryDialog*>());
        QTest::qWait(50);
    }

    // A payment keeps the endpoint as it is from its start to its end, the screen's end
    // included.
    void aPaymentOnItsWayKeepsTheEndpointUntilItEnds() {
        NidoHarness h;
        h.storeWallet();
        QPointer<game::testing::HeldTransport> transport;
        h.dependencies.chainFactory = game::testing::holdingChainFactory(transport);
        auto& state = h.make();
        QCoro::waitFor(state.loadWalletData());
        QCoro::waitFor(state.initializeRpcAndClient());
        const int waitingBefore = transport->waiting();
        QCoro::Task<PaymentResult> paying = state.pagarEntrada(1, Wei("10000000000000000"));
        QTRY_VERIFY(transport->waiting() > waitingBefore);
        QVERIFY(game::SpendInFlight::any());
        // The screen's end does not end the payment's request: the payment holds its client.
        h.state.reset();
        QVERIFY(game::SpendInFlight::any());
        transport->close();
        QVERIFY_THROWS_EXCEPTION(PaymentFailure, chain::testing::runTask(std::move(paying)));
        QVERIFY(!game::SpendInFlight::any());
    }

    void closingTheStateDuringAWalletWriteKeepsWriting() {
        NidoHarness h;
        auto& state = h.make();
        QCoro::waitFor(state.loadWalletData());
        state.generateWallet();
        h.state.reset();
        // Once started, the five keys are written to the end.
        QTRY_COMPARE(h.store->values().size() >= 5, true);
        QVERIFY(h.store->values().contains(QStringLiteral("userIdSignature")));
        QVERIFY(h.view.notices.isEmpty());
    }
};

QTEST_MAIN(NidoLifetimeTest)
#include "nido_lifetime_test.moc"
