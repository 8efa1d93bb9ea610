/*
 * Drives a ChoiceBox with synthetic keys, wheel turns, input-method text and clicks, and checks
 * when it changes its item. While the list is closed, the tested gestures must leave the index
 * alone, emit nothing and open nothing. Once the list is open, moving through it is still silent,
 * and Return or a click makes the choice. Each test builds its own Chooser, whose spy counts the
 * activated signals from the start.
 */
#include "app/ui/choice_box.h"
#include "tests/app/shown_app_window.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QInputMethodEvent>
#include <QSignalSpy>
#include <QVBoxLayout>
#include <QtTest>
#include <functional>

using cascalux::ui::ChoiceBox;

namespace {

// The middle of the five items, so a step or jump either way would show: up gives 1, down 3, home
// 0 and end 4.
constexpr int kStart = 2;

// A chooser of five endpoints in a shown window, the third one current.
struct Chooser {
    Chooser() {
        (new QVBoxLayout(&window))->addWidget(box);
        for (const char* host : {"a", "b", "c", "d", "e"}) {
            box->addItem(QStringLiteral("https://%1.example").arg(QLatin1String(host)));
        }
        // Setting the index from code does not emit activated, which is for user choices, so the
        // spy still stands at 0 when a test begins.
        box->setCurrentIndex(kStart);
        box->setFocus();
    }
    // The order of these members matters: the box takes the window as its parent, and the spy
    // needs the finished box.
    ShownAppWindow window;
    ChoiceBox* box = new ChoiceBox(&window);
    QSignalSpy chosen{box, &ChoiceBox::activated};
};

// Sends one wheel event and tells whether it was taken. An angle delta of 120 is one notch of a
// common mouse wheel, and a negative one turns it down.
bool sendWheel(ChoiceBox* box, int delta) {
    QWheelEvent wheel(QPointF(5, 5), box->mapToGlobal(QPointF(5, 5)), QPoint(), QPoint(0, delta),
                      Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(box, &wheel);
    return wheel.isAccepted();
}

using Gesture = std::function<void(ChoiceBox*)>;

void key(ChoiceBox* box, Qt::Key key) {
    QTest::keyClick(box, key);
}

} // namespace

// Lets the function type travel through a test data column. It has to stand outside the namespace
// and before the first use in addColumn.
Q_DECLARE_METATYPE(Gesture)

class ChoiceBoxTest : public QObject {
    Q_OBJECT

private slots:
    // A plain drop-down takes each of these as a choice of another item.
    void aClosedBoxKeepsItsItem_data() {
        QTest::addColumn<Gesture>("gesture");
        QTest::newRow("down") << Gesture([](ChoiceBox* b) { key(b, Qt::Key_Down); });
        QTest::newRow("up") << Gesture([](ChoiceBox* b) { key(b, Qt::Key_Up); });
        QTest::newRow("page down") << Gesture([](ChoiceBox* b) { key(b, Qt::Key_PageDown); });
        QTest::newRow("home") << Gesture([](ChoiceBox* b) { key(b, Qt::Key_Home); });
        QTest::newRow("end") << Gesture([](ChoiceBox* b) { key(b, Qt::Key_End); });
        // Every item starts with "https", so a plain drop-down would jump to another match on this
        // letter.
        QTest::newRow("typed letter") << Gesture([](ChoiceBox* b) { QTest::keyClicks(b, "h"); });
        // Committed text arrives as an input-method event and not as a key press, so it needs a
        // row of its own.
        QTest::newRow("committed text") << Gesture([](ChoiceBox* b) {
            QInputMethodEvent commit;
            commit.setCommitString(QStringLiteral("h"));
            QApplication::sendEvent(b, &commit);
        });
        QTest::newRow("wheel down") << Gesture([](ChoiceBox* b) { sendWheel(b, -120); });
        QTest::newRow("wheel up") << Gesture([](ChoiceBox* b) { sendWheel(b, 120); });
    }

    void aClosedBoxKeepsItsItem() {
        QFETCH(Gesture, gesture);
        Chooser c;
        gesture(c.box);
        QCOMPARE(c.box->currentIndex(), kStart);
        QCOMPARE(c.chosen.count(), 0);
        QVERIFY(!c.box->view()->isVisible());
    }

    void theWheelGoesOnToThePage() {
        Chooser c;
        QVERIFY(!sendWheel(c.box, -120));
        // Strong focus comes by Tab or click but not by the wheel, so scrolling the page across
        // the box does not focus it.
        QCOMPARE(c.box->focusPolicy(), Qt::StrongFocus);
    }

    void aChoiceFromTheOpenListIsTold_data() {
        QTest::addColumn<Qt::Key>("opening");
        QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
        QTest::newRow("space") << Qt::Key_Space << Qt::KeyboardModifiers();
        QTest::newRow("F4") << Qt::Key_F4 << Qt::KeyboardModifiers();
        QTest::newRow("alt+down") << Qt::Key_Down << Qt::KeyboardModifiers(Qt::AltModifier);
    }

    void aChoiceFromTheOpenListIsTold() {
        QFETCH(Qt::Key, opening);
        QFETCH(Qt::KeyboardModifiers, modifiers);
        Chooser c;
        QTest::keyClick(c.box, opening, modifiers);
        QAbstractItemView* list = c.box->view();
        QTRY_VERIFY(list->isVisible());
        // Moving through the open list is not yet a choice.
        QTest::keyClick(list, Qt::Key_Down);
        QTest::keyClick(list, Qt::Key_Down);
        QCOMPARE(c.chosen.count(), 0);
        QCOMPARE(c.box->currentIndex(), kStart);

        QTest::keyClick(list, Qt::Key_Return);
        QCOMPARE(c.chosen.count(), 1);
        // Two steps down from item 2 end on item 4, the last one; the signal's first argument is
        // that index.
        QCOMPARE(c.chosen.first().first().toInt(), kStart + 2);
        QCOMPARE(c.box->currentIndex(), kStart + 2);
    }

    void aClickOnAnItemOfTheOpenListIsTold() {
        Chooser c;
        c.box->showPopup();
        QAbstractItemView* list = c.box->view();
        QTRY_VERIFY(list->isVisible());
        // The list ignores a release that follows its opening too closely.
        QTest::qWait(QApplication::doubleClickInterval() + 50);
        // Item 0 differs from the starting item, so the click has to change the index. visualRect
        // is in viewport coordinates, which is why the click goes to the viewport.
        const QPoint item = list->visualRect(list->model()->index(0, 0)).center();
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, item);
        QTRY_COMPARE(c.chosen.count(), 1);
        QCOMPARE(c.box->currentIndex(), 0);
    }
};

QTEST_MAIN(ChoiceBoxTest)
#include "choice_box_test.moc"
