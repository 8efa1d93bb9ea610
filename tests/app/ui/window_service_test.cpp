/*
 * Checks where a window is placed on one or more displays, and in which order a window is prepared
 * before it appears. The placement cases give plain rectangles to centredWindowPosition, so they
 * need no real screens. The order cases wrap the real service in a recorder, start
 * waitUntilReadyToShow on a widget in a given state, let the event loop run, and then compare both
 * the recorded steps and the widget itself. The last case checks the minimum size alone, on a
 * widget that is not shown.
 */
#include "app/main/app_main.h"
#include "app/ui/window_placement.h"
#include "app/ui/window_service.h"

#include <QtTest>

using cascalux::ui::centredWindowPosition;
using cascalux::ui::DisplayArea;
using cascalux::ui::WindowService;

namespace {

// Records the order of the window steps and still performs them.
class RecordingWindowService : public WindowService {
public:
    using WindowService::WindowService;

    // The step is noted before the base class acts, so the list holds the order in which steps
    // begin. Passing the call on matters: the test later reads the state, size and title from the
    // real widget.
    void leaveFullScreen() override {
        steps << QStringLiteral("leaveFullScreen");
        WindowService::leaveFullScreen();
    }
    void restoreFromMaximised() override {
        steps << QStringLiteral("restoreFromMaximised");
        WindowService::restoreFromMaximised();
    }
    void restoreFromMinimised() override {
        steps << QStringLiteral("restoreFromMinimised");
        WindowService::restoreFromMinimised();
    }
    void setSize(QSize size) override {
        steps << QStringLiteral("setSize");
        WindowService::setSize(size);
    }
    void centre() override {
        steps << QStringLiteral("centre");
        WindowService::centre();
    }
    void setMinimumSize(QSize size) override {
        steps << QStringLiteral("setMinimumSize");
        WindowService::setMinimumSize(size);
    }
    void setTitle(const QString& title) override {
        steps << QStringLiteral("setTitle");
        WindowService::setTitle(title);
    }
    void show() override {
        steps << QStringLiteral("show");
        WindowService::show();
    }
    void focus() override {
        steps << QStringLiteral("focus");
        WindowService::focus();
    }

    QStringList steps;
};

// The first rectangle is the whole display and the second its available area, each as x, y, width
// and height. Here 1080 - 40 leaves 1040 rows. The right display begins at x = 1920, where the
// left one ends.
const DisplayArea kLeft{QRect(0, 0, 1920, 1080), QRect(0, 0, 1920, 1040)};
const DisplayArea kRight{QRect(1920, 0, 1280, 1024), QRect(1920, 0, 1280, 1024)};

} // namespace

class WindowServiceTest : public QObject {
    Q_OBJECT

private slots:
    void centresOnTheDisplayUnderThePointer_data() {
        QTest::addColumn<QList<DisplayArea>>("displays");
        QTest::addColumn<QPoint>("pointer");
        QTest::addColumn<QPoint>("topLeft");
        // The available area leaves out a 40-pixel task bar at the bottom of the left display.
        QTest::newRow("pointer on the primary display")
            << QList{kLeft, kRight} << QPoint(100, 100) << QPoint(735, 145);
        // Half the spare space is added to the display's origin: 1920 + (1280 - 450) / 2 = 2335
        // and (1024 - 750) / 2 = 137.
        QTest::newRow("pointer on the second display")
            << QList{kLeft, kRight} << QPoint(2500, 900) << QPoint(2335, 137);
        // No rectangle contains this point, so the result is that of the fallback display, the
        // same as in the first row.
        QTest::newRow("pointer outside every display")
            << QList{kLeft, kRight} << QPoint(-50, 5000) << QPoint(735, 145);
        // An empty available area must not be centred on; the full geometry takes its place and
        // gives the same point as the second display above.
        QTest::newRow("display without an available area")
            << QList{kLeft, DisplayArea{kRight.geometry, QRect()}} << QPoint(2000, 10)
            << QPoint(2335, 137);
        // Coordinates may be negative: x = -1 is the last column of this display. The result is
        // -1280 + 415 = -865 and (984 - 750) / 2 = 117.
        QTest::newRow("display left of the primary")
            << QList{kLeft, DisplayArea{QRect(-1280, 0, 1280, 1024), QRect(-1280, 0, 1280, 984)}}
            << QPoint(-1, 500) << QPoint(-865, 117);
    }

    void centresOnTheDisplayUnderThePointer() {
        QFETCH(QList<DisplayArea>, displays);
        QFETCH(QPoint, pointer);
        QFETCH(QPoint, topLeft);
        QCOMPARE(centredWindowPosition(displays, kLeft, pointer, QSize(450, 750)), topLeft);
    }

    void bringsTheWindowBackToNormalBeforeApplyingTheOptions_data() {
        QTest::addColumn<Qt::WindowStates>("initialState");
        QTest::addColumn<QStringList>("firstSteps");
        QTest::newRow("normal") << Qt::WindowStates(Qt::WindowNoState) << QStringList();
        QTest::newRow("maximised") << Qt::WindowStates(Qt::WindowMaximized)
                                   << QStringList{QStringLiteral("restoreFromMaximised")};
        QTest::newRow("minimised") << Qt::WindowStates(Qt::WindowMinimized)
                                   << QStringList{QStringLiteral("restoreFromMinimised")};
        QTest::newRow("full screen") << Qt::WindowStates(Qt::WindowFullScreen)
                                     << QStringList{QStringLiteral("leaveFullScreen")};
    }

    void bringsTheWindowBackToNormalBeforeApplyingTheOptions() {
        QFETCH(Qt::WindowStates, initialState);
        QFETCH(QStringList, firstSteps);
        QWidget window;
        window.setWindowState(initialState);
        auto* service = new RecordingWindowService(&window);
        bool completed = false;

        service->waitUntilReadyToShow(cascalux::app::windowOptions(), [&] {
            completed = true;
            service->show();
            service->focus();
        });
        QVERIFY(!completed); // returns at once; the window is not ready yet
        // Not even the restoring step may run inside the call itself.
        QVERIFY(service->steps.isEmpty());

        // Runs the event loop until the callback has fired; the service's deferred work needs this
        // to proceed.
        QTRY_VERIFY(completed);
        const QStringList options{"setSize", "centre", "setMinimumSize", "setTitle"};
        const QStringList completion{"show", "focus"};
        // firstSteps is empty for a normal window. The last two entries come from the callback
        // above, which shows that it runs after all the options are applied.
        QCOMPARE(service->steps, firstSteps + options + completion);
        QCOMPARE(window.windowState(), Qt::WindowNoState);
        QVERIFY(window.isVisible());
        QCOMPARE(window.size(), QSize(450, 750));
        QCOMPARE(window.minimumSize(), QSize(380, 500));
        QCOMPARE(window.windowTitle(), QStringLiteral("Cascalux 2.5"));
    }

    void theWindowCannotBecomeSmallerThanTheMinimum() {
        QWidget window;
        WindowService service(&window);
        service.setMinimumSize(cascalux::app::windowOptions().minimumSize);
        // 200 x 300 is below the minimum in both directions, so Qt raises both values.
        window.resize(200, 300);
        QCOMPARE(window.size(), QSize(380, 500));
    }
};

// Widgets need a QApplication, which this macro creates.
QTEST_MAIN(WindowServiceTest)
#include "window_service_test.moc"
