/*
 * Tests a scrolling page whose column is centred, follows the width of the viewport up to 600
 * pixels, and can be emptied and refilled. One test compares sizes once the layout has settled,
 * the other rebuilds the column during a click on a button inside it.
 */
#include "app/ui/content_column.h"
#include "app/ui/scroll_page.h"

#include <QPointer>
#include <QPushButton>
#include <QScrollBar>
#include <QtTest>

using cascalux::ui::ContentColumn;
using cascalux::ui::ScrollPage;

class ScrollPageTest : public QObject {
    Q_OBJECT

private slots:
    void columnIsCentredAndAtMost600Wide_data() {
        QTest::addColumn<int>("pageWidth");
        QTest::addColumn<int>("columnWidth");
        QTest::newRow("wide window") << 1000 << 600;
        QTest::newRow("narrow window") << 450 << 450 - 10; // less the scroll bar
    }

    void columnIsCentredAndAtMost600Wide() {
        QFETCH(int, pageWidth);
        QFETCH(int, columnWidth);
        ScrollPage page;
        page.setStyleSheet(QStringLiteral("QScrollBar:vertical { width: 10px; }"));
        page.column()->add(new QPushButton(QStringLiteral("Nido Cripto 1 (0.010 BNB)")));
        page.resize(pageWidth, 750);
        page.show();
        QTRY_COMPARE(page.column()->width(), columnWidth);
        const int left = page.column()->x();
        // QRect::right() is x + width - 1, hence the last 1. For the 1000 wide page the viewport
        // is 990, which leaves 195 on each side of the column.
        const int right = page.viewport()->width() - page.column()->geometry().right() - 1;
        QVERIFY(qAbs(left - right) <= 1);
        QVERIFY(page.verticalScrollBar()->isVisible()); // even when nothing scrolls
    }

    void aRebuildFromAWidgetsOwnSignalIsSafe() {
        ScrollPage page;
        ContentColumn* column = page.column();
        QPointer<QPushButton> button = new QPushButton(QStringLiteral("Ver"));
        column->add(button);
        connect(button, &QPushButton::clicked, column, [column] {
            // The button is still emitting clicked() at this point and control returns to it
            // afterwards, so clear() must not destroy it at once.
            column->clear();
            column->add(new QPushButton(QStringLiteral("Ocultar")));
        });
        page.show();
        QVERIFY(QTest::qWaitForWindowExposed(&page));

        QTest::mouseClick(button, Qt::LeftButton);

        const QList<QPushButton*> buttons = column->findChildren<QPushButton*>();
        QCOMPARE(buttons.size(), 1);
        QCOMPARE(buttons.first()->text(), QStringLiteral("Ocultar"));
        // The old button has already left the column, but its destruction may wait for the event
        // loop, which this check runs.
        QTRY_VERIFY(button.isNull());
    }
};

QTEST_MAIN(ScrollPageTest)
#include "scroll_page_test.moc"
