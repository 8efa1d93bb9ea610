// The end of the basket screen while its reads and its write are on their way: nothing of the
// screen may run afterwards (run under AddressSanitizer).
#include "app/game/payment_book.h"
#include "canastas_screen_harness.h"
#include "held_transport.h"

#include <QCheckBox>
#include <QPushButton>

using namespace cascalux;
using namespace cascalux::canastas;
using namespace cascalux::canastas::testing;
using namespace std::chrono_literals;

class CanastasLifetimeTest : public QObject {
    Q_OBJECT

private slots:
    // Lets the store's answers still on their way arrive, so that no read outlives the test.
    void cleanup() { QTest::qWait(500); }

    void closingDuringTheStartReadsRunsNothingOfIt() {
        CanastasScreenHarness h;
        h.storeWallet();
        const QStringList stored = h.store->operations();
        h.store->delay = 100ms;
        QPointer<game::testing::HeldTransport> transport;
        h.dependencies.chainFactory = game::testing::holdingChainFactory(transport);
        CanastasScreen& screen = h.open();
        int changes = 0;
        connect(&screen.state(), &CanastasScreenState::changed, this, [&changes] { ++changes; });
        // The balance waits for the node; the credentials and the notice's choice for the store.
        QTRY_VERIFY(transport && transport->waiting() == 1);
        QCOMPARE(changes, 0);

        delete &screen;
        QCOMPARE(changes, 0);
        // The store's answers come after the screen has gone.
        QTest::qWait(600);
        QCOMPARE(h.store->operations(), stored);
    }

    // The screen held the only reference to its store.
    void closingBeforeTheStoreAnswersRunsNothingOfIt() {
        CanastasScreenHarness h;
        auto onlyHere = std::make_shared<nido::testing::SlowSecureStore>();
        onlyHere->delay = 50ms;
        h.dependencies.secureStore = std::move(onlyHere);
        CanastasScreen& screen = h.open();
        delete &screen;
        QTest::qWait(300);
    }

    // The settlement of a pending entry outlives the screen on its own copies: it ends when its
    // request does, touching nothing of the screen, and keeps the record it could not settle.
    void closingDuringTheSettlementRunsNothingOfIt() {
        CanastasScreenHarness h;
        h.storeWallet();
        const auto book = std::make_shared<game::PaymentBook>(h.store, h.dependencies.clockMs);
        const game::PendingEntry left{
            2, 3, kPaymentHash, QStringLiteral("0x") + QString(64, u'c'), kContract, 1764990000000};
        QCoro::waitFor(book->recordEntry(left));
        QPointer<game::testing::HeldTransport> transport;
        h.dependencies.chainFactory = game::testing::holdingChainFactory(transport);
        CanastasScreen& screen = h.open();
        // The balance and the entry's receipt wait for the node.
        QTRY_VERIFY(transport && transport->waiting() == 2);
        delete &screen;
        QVERIFY(transport);
        transport->close();
        QTRY_COMPARE(transport ? transport->waiting() : 0, 0);
        QTest::qWait(50);
        QCOMPARE(QCoro::waitFor(book->pendingEntries()), QList<game::PendingEntry>{left});
    }

    void closingDuringTheNoticeWriteStillWritesIt() {
        CanastasScreenHarness h;
        CanastasScreen& screen = h.open();
        QTest::qWait(50);
        screen.findChild<QCheckBox*>(QStringLiteral("noMostrarCheckBox"))->click();
        h.store->delay = 100ms;
        screen.findChild<QPushButton*>(QStringLiteral("entendidoButton"))->click();
        delete &screen;
        QTRY_COMPARE(h.store->values().value(kNoMostrarKey), QStringLiteral("true"));
        QTest::qWait(50);
    }

    void closingWithAMessageOpenRunsNothingOfIt() {
        CanastasScreenHarness h;
        CanastasScreen& screen = h.open();
        bool closed = false;
        auto showing = [&]() -> QCoro::Task<> {
            co_await screen.state().mostrarDialogo(QStringLiteral("Información"),
                                                   QStringLiteral("texto"), ui::theme::kBlue);
            closed = true;
        };
        showing();
        screen.showNotice(CanastasNotice::ProcesandoEntrada);
        ui::Dialog* message = h.dialog("mensajeDialog");
        delete &screen;
        // The notice goes with the screen; the message answers whoever waits on it.
        QTRY_VERIFY(h.window.findChild<ui::Dialog*>("procesandoEntradaNotice") == nullptr);
        message->button(QStringLiteral("Aceptar"))->click();
        QTRY_VERIFY(closed);
    }
};

QTEST_MAIN(CanastasLifetimeTest)
#include "canastas_lifetime_test.moc"
