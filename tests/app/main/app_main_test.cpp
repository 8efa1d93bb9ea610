/*
 * Starts the app in a plain window and follows it through two stages: the widget tree exists as
 * soon as startApp returns, while the window appears only after the event loop has run.
 */
#include "app/main/app_main.h"
#include "app/main/home_screen.h"
#include "app/ui/navigation_stack.h"
#include "app/ui/notice_overlay.h"
#include "app/ui/notices.h"

#include <QLabel>
#include <QtTest>

using namespace std::chrono_literals;

class AppMainTest : public QObject {
    Q_OBJECT

private slots:
    void startShowsTheHomeScreenInTheSizedTitledWindow() {
        QWidget window;
        // Begins maximized so that the later check for a normal state proves startApp resets it.
        window.setWindowState(Qt::WindowMaximized);

        QCOMPARE(cascalux::app::startApp(&window, {}), 0);

        // The screen tree is built at once; the window is shown once it is ready.
        auto* stack = window.findChild<cascalux::ui::NavigationStack*>();
        QVERIFY(stack);
        QVERIFY(qobject_cast<cascalux::app::HomeScreen*>(stack->currentWidget()));
        QVERIFY(window.findChild<cascalux::ui::NoticeOverlay*>());
        QVERIFY(!window.isVisible());

        // Spins the event loop until the window shows; size, state and title are compared after
        // that.
        QTRY_VERIFY(window.isVisible());
        QCOMPARE(window.windowState(), Qt::WindowNoState);
        QCOMPARE(window.size(), QSize(450, 750));
        QCOMPARE(window.minimumSize(), QSize(380, 500));
        QCOMPARE(window.windowTitle(), QStringLiteral("Cascalux 2.5"));
        QCOMPARE(QLocale().name(), QStringLiteral("en_US"));

        cascalux::ui::showNotice(stack->currentWidget(), QStringLiteral("hola"), 1h);
        // Still one overlay: the notice uses the one found above and does not add another.
        QCOMPARE(window.findChildren<cascalux::ui::NoticeOverlay*>().size(), 1);
        QVERIFY(window.findChild<QLabel*>("notice")->isVisible());
    }
};

QTEST_MAIN(AppMainTest)
#include "app_main_test.moc"
