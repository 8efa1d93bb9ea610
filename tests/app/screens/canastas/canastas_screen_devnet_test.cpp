// The basket screen on real widgets (offscreen) against the devnet: what a player's clicks
// send to the chain.
#include "app/screens/canastas/canasta_cell.h"
#include "app/screens/canastas/canastas_screen.h"
#include "app/screens/incubadora/incubadora.h"
#include "app/ui/dialog.h"
#include "app/ui/navigation_stack.h"
#include "devnet_entry.h"
#include "tests/app/shown_app_window.h"

#include <QPushButton>
#include <QScrollArea>
#include <QTimer>
#include <QVBoxLayout>
#include <QtTest>

using namespace cascalux;
using namespace cascalux::canastas;
using namespace cascalux::canastas::testing;
using namespace std::chrono_literals;

class CanastasScreenDevnetTest : public QObject {
    Q_OBJECT

private slots:
    // A double click is two taps on the cell. The player answers "Entrar" to every question
    // that comes: still exactly one transaction leaves the wallet.
    void doubleClickOnABasketSendsOneTransaction() {
        Chain chain;
        chain.settle(10);
        DevnetEntry e(chain);
        e.h.store->values().insert(QStringLiteral("noMostrarMensajeBienvenida"),
                                   QStringLiteral("true"));
        ShownAppWindow window;
        auto* stack = new ui::NavigationStack;
        (new QVBoxLayout(&window))->addWidget(stack);
        stack->push(new QWidget);
        auto* screen = new CanastasScreen(e.h.args, e.h.dependencies);
        stack->push(screen);
        QTRY_VERIFY(!screen->findChild<QWidget*>(QStringLiteral("bienvenidaOverlay"))->isVisible());
        QTRY_VERIFY(screen->state().balanceBnb().has_value());

        int confirmations = 0;
        QTimer player;
        connect(&player, &QTimer::timeout, &window, [&window, &confirmations] {
            for (ui::Dialog* question :
                 window.findChildren<ui::Dialog*>(QStringLiteral("confirmarEntradaDialog"))) {
                if (QPushButton* entrar = question->button(QStringLiteral("Entrar"))) {
                    ++confirmations;
                    entrar->click();
                }
            }
        });
        player.start(20);
        auto* cell = screen->findChild<CanastaCell*>(QStringLiteral("canasta10"));
        screen->findChild<QScrollArea*>(QStringLiteral("scrollPage"))->ensureWidgetVisible(cell);
        // A double click as the system delivers it: press, release, double click, release.
        QTest::mouseClick(cell, Qt::LeftButton, {}, cell->rect().center());
        QTest::mouseDClick(cell, Qt::LeftButton, {}, cell->rect().center());
        QTest::mouseRelease(cell, Qt::LeftButton, {}, cell->rect().center());

        QTRY_VERIFY_WITH_TIMEOUT(qobject_cast<incubadora::Incubadora*>(stack->top()), 30000);
        // Room for a second entry to show itself, had the second tap started one.
        QTest::qWait(1500);
        player.stop();
        QCOMPARE(confirmations, 1);
        QCOMPARE(e.h.front->methods.count("eth_sendRawTransaction"), 1);
        // The payment and the entry, nothing else, left the wallet.
        QCOMPARE(QCoro::waitFor(chain.client->getTransactionCount(e.wallet.address)), BigInt(2));
        QVERIFY(window.findChildren<ui::Dialog*>(QStringLiteral("mensajeDialog")).isEmpty());
    }
};

QTEST_MAIN(CanastasScreenDevnetTest)
#include "canastas_screen_devnet_test.moc"
