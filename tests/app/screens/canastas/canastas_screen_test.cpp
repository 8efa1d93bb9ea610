// The basket screen on real widgets (offscreen): the cells, the welcome notice and its stored
// choice, the balance line, the leave question and what the screen shows for the entry.
#include "app/screens/canastas/bienvenida_overlay.h"
#include "app/screens/canastas/canasta_cell.h"
#include "app/screens/canastas/canastas_grid.h"
#include "app/screens/incubadora/incubadora.h"
#include "app/ui/app_bar.h"
#include "app/ui/fitted_label.h"
#include "app/ui/progress_dialog.h"
#include "app/ui/spinner.h"
#include "canastas_screen_harness.h"
#include "platform/store/store_error.h"
#include "tests/app/covered_screen.h"

#include <QCheckBox>
#include <QClipboard>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>

using namespace cascalux;
using namespace cascalux::canastas;
using namespace cascalux::canastas::testing;
using namespace std::chrono_literals;

namespace {

const chain::Wei kMilliBnb("1000000000000000");

// Searches the whole tree below root, hidden widgets included, and returns the first match. Most
// callers use the result without a check, so the warning names the missing widget just before the
// test crashes on the null pointer.
template <typename T> T* find(const QWidget& root, const QString& name) {
    T* child = root.findChild<T*>(name);
    if (!child) {
        qWarning() << "no widget named" << name;
    }
    return child;
}

QString labelText(const QWidget& root, const QString& name) {
    return find<QLabel>(root, name)->text();
}

QColor textColour(QLabel* label) {
    // The style may change a label's palette when it polishes it, which Qt otherwise puts off
    // until the label is first shown. Polishing here makes the colour read below the final one.
    label->ensurePolished();
    return label->palette().color(QPalette::WindowText);
}

// A store whose first write of the notice's choice fails.
class FailingOnceStore : public nido::testing::SlowSecureStore {
public:
    // The throw happens inside a coroutine, so it is kept in the task and comes out where the
    // caller awaits it. The parameters are taken by value because they must still exist after the
    // coroutine has been suspended.
    QCoro::Task<> write(QString key, QString value) override {
        if (key == kNoMostrarKey && !failed_) {
            // Set before the throw, so that the second write of the same key goes through to the
            // real store. A write of another key does not use up the failure.
            failed_ = true;
            throw store::StoreError("secure store write failed: locked");
        }
        co_await SlowSecureStore::write(key, value);
    }

private:
    bool failed_ = false;
};

// What the widget itself paints, on a see-through image: no background of its window.
QImage drawnAlone(QWidget& widget) {
    QImage image(widget.size(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    // Passing DrawChildren alone drops the window background that render() would otherwise paint
    // first. Pixels that neither the widget nor its children touch therefore keep alpha 0.
    widget.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
    // Alpha is no longer multiplied into the colour here, so a half transparent panel can be
    // checked for its colour and its opacity separately.
    return image.convertToFormat(QImage::Format_ARGB32);
}

BienvenidaOverlay* overlay(const CanastasScreen& screen) {
    // findChild also returns hidden widgets. Tests call isVisible() on the result after the notice
    // has closed, so the screen has to hide the overlay and keep the object, not delete it.
    return screen.findChild<BienvenidaOverlay*>(QStringLiteral("bienvenidaOverlay"));
}

QString balanceShown(const CanastasScreen& screen) {
    return labelText(screen, QStringLiteral("balanceLabel"));
}

} // namespace

// Qt Test runs each private slot as a test; a slot ending in _data supplies the rows for the slot
// of the same name, and cleanup() runs after every row. Each test builds its own harness as a
// local, so it is already gone when cleanup() waits.
class CanastasScreenTest : public QObject {
    Q_OBJECT

private slots:
    // Covered by the incubator on the stack, the basket screen reads no balance; uncovered, it
    // reads it at once and then each period again.
    void aCoveredScreenReadsNoBalance() {
        CanastasScreenHarness h;
        // Has to be set before open(), which is where the screen receives its dependencies. The
        // short period lets several reads happen within a test.
        h.dependencies.balanceRefreshPeriod = 20ms;
        h.open();
        // Three reads show that the timer is running. Without this wait, a screen that had not
        // begun to read would look the same as one that pauses when covered.
        QTRY_VERIFY(h.chain->balanceReads.size() >= 3);
        // The count is passed as a callable, so each call gives the number of reads at that moment
        // and not the number at the time of this line.
        checkCoveredScreenPausesItsReads(*h.stack, h.dependencies.balanceRefreshPeriod,
                                         [&h] { return h.chain->balanceReads.size(); });
    }

    // Lets the store's answers still on their way arrive, so that no read outlives the test.
    void cleanup() { QTest::qWait(300); }

    void header() {
        CanastasScreenHarness h;
        CanastasScreen& screen = h.open();
        QCOMPARE(find<QLabel>(screen, "appBarTitle")->text(),
                 QStringLiteral("🎮🥚 Cascalux 🥚🎮"));
        QCOMPARE(labelText(screen, "subtitulo"), QStringLiteral("Lista de Canastas"));
        auto* refresh = find<QPushButton>(screen, "refrescarBalanceButton");
        QCOMPARE(refresh->toolTip(), QStringLiteral("Refrescar Balance"));
        QVERIFY(find<QScrollArea>(screen, "scrollPage")->verticalScrollBar()->isVisible());
    }

    // The cells of baskets read with c players, and of the others, which show 0.
    void cells_data() {
        QTest::addColumn<qint64>("participantes");
        QTest::addColumn<QColor>("border");
        QTest::addColumn<QColor>("secondLine");
        QTest::addColumn<QString>("thirdLine");
        const QColor green(0x4C, 0xAF, 0x50);
        const QColor orange(0xFF, 0x98, 0x00);
        const QColor red(0xF4, 0x43, 0x36);
        const QColor white(Qt::white);
        const QColor yellow(0xFF, 0xEB, 0x3B);
        // The rows sit on both sides of the two limits. A count of 0 or less looks free, 1 to 9
        // looks started, and 10 or more looks finished, so a limit moved by one fails a row.
        QTest::newRow("0") << qint64(0) << green << white << "Canasta";
        // A negative count gets the colours of an empty basket but is written as it is: the cell
        // reads -1/10. In the same way, 11 reads 11/10.
        QTest::newRow("-1") << qint64(-1) << green << white << "Canasta";
        QTest::newRow("1") << qint64(1) << orange << yellow << "Canasta";
        QTest::newRow("9") << qint64(9) << orange << yellow << "Canasta";
        QTest::newRow("10") << qint64(10) << red << yellow << "Finalizado";
        QTest::newRow("11") << qint64(11) << red << yellow << "Finalizado";
    }

    void cells() {
        QFETCH(qint64, participantes);
        QFETCH(QColor, border);
        QFETCH(QColor, secondLine);
        QFETCH(QString, thirdLine);
        CanastasScreenHarness h;
        CanastasScreen& screen = h.open();
        // Only basket 7 gets a count. The loop below then checks that the other nine still look
        // empty, so a value that reached the wrong cell would be caught.
        h.state().setParticipantes(7, participantes);
        QTest::qWait(20);

        for (int canasta = 1; canasta <= 10; ++canasta) {
            const bool read = canasta == 7;
            auto* cell = find<CanastaCell>(screen, QStringLiteral("canasta%1").arg(canasta));
            QCOMPARE(labelText(*cell, "numero"), QString::number(canasta));
            // The number is shown unclamped out of a fixed ten places: with 9 players, basket 7
            // reads 9/10 and its neighbours read 0/10.
            QCOMPARE(labelText(*cell, "participantes"),
                     QStringLiteral("%1/10").arg(read ? participantes : 0));
            QCOMPARE(labelText(*cell, "estado"), read ? thirdLine : QStringLiteral("Canasta"));
            QCOMPARE(cell->borderColour(), read ? border : QColor(0x4C, 0xAF, 0x50));
            QCOMPARE(textColour(find<QLabel>(*cell, "participantes")),
                     read ? secondLine : QColor(Qt::white));
        }
        // The border is drawn in its colour on a black face.
        auto* cell = find<CanastaCell>(screen, "canasta7");
        // grab() renders the cell by itself, so the welcome notice, which is still up over the
        // screen in this test, does not get into the picture.
        const QImage face = cell->grab().toImage();
        // The middle of the left edge and then of the top edge, points that stay clear of the
        // corners.
        QCOMPARE(face.pixelColor(0, face.height() / 2), border);
        QCOMPARE(face.pixelColor(face.width() / 2, 0), border);
        // Six pixels in from the left must already be face, so a border wider than six pixels
        // fails here.
        QCOMPARE(face.pixelColor(6, face.height() / 2), QColor(Qt::black));
    }

    void gridHasFourTallCellsARow_data() {
        QTest::addColumn<int>("windowWidth");
        QTest::newRow("app size") << 450;
        QTest::newRow("minimum") << 380;
        QTest::newRow("wide") << 700;
    }

    void gridHasFourTallCellsARow() {
        QFETCH(int, windowWidth);
        CanastasScreenHarness h;
        // The window gets its width before the screen exists, so the cells are laid out for that
        // width from the start.
        h.window.resize(windowWidth, h.window.height());
        CanastasScreen& screen = h.open();
        QTest::qWait(20);
        const auto cell = [&](int canasta) {
            return find<CanastaCell>(screen, QStringLiteral("canasta%1").arg(canasta))->geometry();
        };
        for (int canasta = 1; canasta <= 10; ++canasta) {
            const QRect at = cell(canasta);
            QVERIFY(at.width() > 50);
            // The width is 0.85 of the height: a cell 85 wide is 100 high. One pixel of difference
            // is allowed because geometry is in whole pixels.
            QVERIFY(qAbs(at.width() / 0.85 - at.height()) <= 1);
            // Compares the cell with the first one of its row. For basket 7, (7 - 1) / 4 * 4 + 1
            // is 5 in integer division, so 7 must share its top with 5.
            QCOMPARE(at.y(), cell((canasta - 1) / 4 * 4 + 1).y());
            // Compares the cell with the one at the head of its column. For basket 7, (7 - 1) % 4
            // + 1 is 3, so 7 must share its left edge with 3.
            QCOMPARE(at.x(), cell((canasta - 1) % 4 + 1).x());
        }
        // Ten baskets in rows of four start their rows at 1, 5 and 9, and the last row holds just
        // 9 and 10. These two checks keep the rows from overlapping.
        QVERIFY(cell(5).top() > cell(1).bottom());
        QVERIFY(cell(9).top() > cell(5).bottom());
        // The grid takes the height of its rows: the page scrolls, not the grid.
        auto* grid = find<CanastasGrid>(screen, "canastasGrid");
        // QRect::bottom() is the last row of pixels inside the rectangle, top + height - 1, so
        // adding 1 gives the height the grid needs to end exactly at its last cell.
        QTRY_COMPARE(grid->height(), cell(9).bottom() + 1);
    }

    // A tap on a cell starts an entry whatever the cell shows, a full basket included. This
    // node cannot tell the players of a basket, so each entry ends in its message.
    void everyCellCanBeTapped() {
        CanastasScreenHarness h;
        // Without a stored key the entry would stop at the message about the key, as in
        // entryWithoutAKeySaysSo, before it asked the node anything.
        h.storeWallet();
        h.store->values().insert(kNoMostrarKey, QStringLiteral("true"));
        CanastasScreen& screen = h.open();
        // The notice is up until the stored choice has been read, and the cells beneath it are
        // disabled until then. A tap made earlier would be lost.
        QTRY_VERIFY(!overlay(screen)->isVisible());
        // Basket 1 is shown as full and basket 10 is left at 0, so the two taps cover both kinds
        // of cell.
        h.state().setParticipantes(1, 10);
        for (const QString& name : {QStringLiteral("canasta1"), QStringLiteral("canasta10")}) {
            auto* cell = find<CanastaCell>(screen, name);
            QTest::mouseClick(cell, Qt::LeftButton, {}, cell->rect().center());
            ui::Dialog* message = h.dialog("mensajeDialog");
            QCOMPARE(labelText(*message, "dialogTitle"), QStringLiteral("Error en la operación"));
            message->button(QStringLiteral("Aceptar"))->click();
            // The first message must be gone before the next tap. dialog() searches by name, so it
            // would otherwise find the old message and take it for the new one.
            QTRY_VERIFY(h.window.findChildren<ui::Dialog*>().isEmpty());
        }
    }

    // A double click while the entry of its first click runs starts nothing more.
    void doubleClickStartsOneEntry() {
        CanastasScreenHarness h;
        h.storeWallet();
        h.store->values().insert(kNoMostrarKey, QStringLiteral("true"));
        CanastasScreen& screen = h.open();
        QTRY_VERIFY(!overlay(screen)->isVisible());
        auto* cell = find<CanastaCell>(screen, "canasta3");
        // A double click as the system delivers it: press, release, double click, release.
        QTest::mouseClick(cell, Qt::LeftButton, {}, cell->rect().center());
        QTest::mouseDClick(cell, Qt::LeftButton, {}, cell->rect().center());
        QTest::mouseRelease(cell, Qt::LeftButton, {}, cell->rect().center());
        // The first click must have led to a message, otherwise the count below would also reject
        // a double click that starts nothing.
        QVERIFY(h.dialog("mensajeDialog"));
        // Leaves time for a second entry, had one started, to bring up its own message before the
        // messages are counted.
        QTest::qWait(200);
        QCOMPARE(h.window.findChildren<ui::Dialog*>("mensajeDialog").size(), 1);
    }

    // Without a key the entry says so itself, not with the unknown error.
    void entryWithoutAKeySaysSo() {
        CanastasScreenHarness h;
        // The notice is switched off but no wallet is stored, so the missing key is what ends the
        // entry.
        h.store->values().insert(kNoMostrarKey, QStringLiteral("true"));
        CanastasScreen& screen = h.open();
        QTRY_VERIFY(!overlay(screen)->isVisible());
        QTest::mouseClick(find<CanastaCell>(screen, "canasta2"), Qt::LeftButton);
        ui::Dialog* message = h.dialog("mensajeDialog");
        QCOMPARE(labelText(*message, "dialogTitle"), QStringLiteral("Clave no disponible"));
        QVERIFY(labelText(*message, "dialogText").startsWith(QStringLiteral("🔑 No pudimos leer")));
    }

    // What the secure store holds under the key decides whether the notice shows.
    void bienvenidaPreference_data() {
        // An optional keeps two cases apart: no value under the key, and a value that happens to
        // be empty.
        QTest::addColumn<std::optional<QString>>("stored");
        QTest::addColumn<bool>("readFails");
        QTest::addColumn<bool>("shown");
        QTest::newRow("absent") << std::optional<QString>() << false << true;
        QTest::newRow("true") << std::optional<QString>("true") << false << false;
        // The comparison is exact. Other capitals, or the space in the row further down, do not
        // count as the choice, and the notice shows.
        QTest::newRow("TRUE") << std::optional<QString>("TRUE") << false << true;
        QTest::newRow("false") << std::optional<QString>("false") << false << true;
        QTest::newRow("blank around") << std::optional<QString>(" true") << false << true;
        QTest::newRow("empty") << std::optional<QString>("") << false << true;
        // The store does hold "true" here, so the failed read alone is what keeps the notice up.
        QTest::newRow("read fails") << std::optional<QString>("true") << true << true;
    }

    void bienvenidaPreference() {
        QFETCH(std::optional<QString>, stored);
        QFETCH(bool, readFails);
        QFETCH(bool, shown);
        CanastasScreenHarness h;
        if (stored) {
            h.store->values().insert(kNoMostrarKey, *stored);
        }
        if (readFails) {
            h.store->failReadOf(kNoMostrarKey);
        }
        CanastasScreen& screen = h.open();
        // Shown on every visit until the choice has been read.
        QVERIFY(overlay(screen)->isVisible());
        // A fixed wait and not a QTRY: in the rows where the notice stays, a QTRY would pass at
        // once, before the read had a chance to change anything.
        QTest::qWait(100);
        QCOMPARE(overlay(screen)->isVisible(), shown);
        QCOMPARE(h.state().mostrarMensajeBienvenida(), shown);
        // The checkbox follows the stored choice: it is ticked in the one row where the notice
        // goes away by itself.
        QCOMPARE(find<QCheckBox>(screen, "noMostrarCheckBox")->isChecked(), !shown);
        // Reading the choice must not write it back, whichever way the read ends.
        QCOMPARE(h.store->operations(), QStringList());
    }

    void bienvenidaTakesEveryClick() {
        CanastasScreenHarness h;
        CanastasScreen& screen = h.open();
        QTest::qWait(50);
        auto* cell = find<CanastaCell>(screen, "canasta6");
        // The cell may lie below the visible part of the page. The point tested next has to be on
        // screen, because childAt() finds what is drawn there.
        find<QScrollArea>(screen, "scrollPage")->ensureWidgetVisible(cell);
        QTest::qWait(20);
        // childAt() expects the screen's coordinates, while the cell's centre is in its own, so
        // the point is mapped through the scrolled page.
        const QPoint centre = cell->mapTo(&screen, cell->rect().center());
        QWidget* under = screen.childAt(centre);
        // childAt() returns the deepest widget at the point, which can be the overlay itself or
        // something inside it. Either one means that the click does not reach the cell.
        QVERIFY(under == overlay(screen) || overlay(screen)->isAncestorOf(under));
        // Covering stops the mouse but not the keyboard. Disabling the cell and the back button
        // also keeps Tab, Space and Enter from working them.
        QVERIFY(!cell->isEnabled());
        QVERIFY(!find<QPushButton>(screen, "back")->isEnabled());
        QCOMPARE(labelText(*overlay(screen), "avisosText"),
                 QStringLiteral(
                     "❗ Si sales puedes usar tu Hash después; siempre que no elimines la app ni "
                     "cambies la billetera actual. Si la eliminaste, restaura tu billetera con "
                     "tus 12 palabras y busca tus Hashes en la Blockchain desde la pantalla de "
                     "Nidos.\n\n⚠️ Sugiero moderación con los clics de "
                     "consultas a las canastas para que el Nodo no bloquee tu IP.\n\n✅ Hay "
                     "reembolso bajo cierta condición. Lee las instrucciones.\n\n"));

        find<QPushButton>(screen, "entendidoButton")->click();
        QTRY_VERIFY(!overlay(screen)->isVisible());
        // childAt() skips widgets that are transparent to the mouse. Getting the cell itself back
        // shows that no label inside it would take the click.
        QCOMPARE(screen.childAt(centre), cell);
        QVERIFY(cell->isEnabled());
        // The box was not ticked, so closing the notice writes nothing.
        QVERIFY(h.store->operations().isEmpty());
    }

    void bienvenidaBoxFitsTheWindow() {
        CanastasScreenHarness h;
        CanastasScreen& screen = h.open();
        QTest::qWait(50);
        auto* box = find<QWidget>(screen, "avisosBox");
        // Four fifths of the width with the fraction cut off: a screen 450 wide gives a box 360
        // wide.
        QCOMPARE(box->width(), int(screen.width() * 0.8));
        QVERIFY(box->height() <= screen.height() * 0.85);
        QCOMPARE(box->geometry().center().x(), screen.rect().center().x());
        // A short window: the box keeps to 85 % and its content scrolls.
        h.window.resize(450, 300);
        // The limit for a window 300 high is 255. The box reaches it after a new layout pass,
        // hence the retry.
        QTRY_VERIFY(box->height() <= 300 * 0.85);
        auto* scroll = box->findChild<QScrollArea*>();
        // A maximum above 0 means that the content is taller than its viewport, so the text cut
        // off by the limit can still be reached.
        QTRY_VERIFY(scroll->verticalScrollBar()->maximum() > 0);
    }

    // "Entendido" stores "true" only when the box is ticked at that moment, and waits for the
    // write before the notice goes.
    void entendido_data() {
        // Holds the state expected after each click, not the clicks as such: {true, false} clicks
        // twice and expects ticked, then unticked.
        QTest::addColumn<QList<bool>>("clicks");
        QTest::addColumn<bool>("stores");
        QTest::newRow("not ticked") << QList<bool>{} << false;
        QTest::newRow("ticked") << QList<bool>{true} << true;
        QTest::newRow("ticked then unticked") << QList<bool>{true, false} << false;
        QTest::newRow("ticked twice") << QList<bool>{true, false, true} << true;
    }

    void entendido() {
        QFETCH(QList<bool>, clicks);
        QFETCH(bool, stores);
        CanastasScreenHarness h;
        CanastasScreen& screen = h.open();
        QTest::qWait(50);
        auto* box = find<QCheckBox>(screen, "noMostrarCheckBox");
        for (const bool ticked : clicks) {
            box->click();
            // The state and the widget are both checked after each click, so neither can run ahead
            // of the other.
            QCOMPARE(h.state().noMostrarMarcado(), ticked);
            QCOMPARE(box->isChecked(), ticked);
        }
        // Raised after the reads made on opening, so the write made by the button below is the
        // slow one.
        h.store->delay = 100ms;
        find<QPushButton>(screen, "entendidoButton")->click();
        if (stores) {
            QTest::qWait(30);
            // After 30 ms the write of 100 ms is still under way, and the notice has to be up.
            // Closing it first would hide a failed write from the player.
            QVERIFY(overlay(screen)->isVisible());
        }
        QTRY_VERIFY(!overlay(screen)->isVisible());
        const QStringList written = stores ? QStringList{"write " + kNoMostrarKey} : QStringList();
        // Exactly one write when ticked and none otherwise. The row that ticks twice also expects
        // one, because the clicks on the box store nothing.
        QCOMPARE(h.store->operations(), written);
        QCOMPARE(h.store->values().value(kNoMostrarKey), stores ? "true" : QString());

        // The next visit reads the choice.
        h.store->delay = 1ms;
        CanastasScreenHarness next;
        next.store = h.store;
        // The harness constructor has already put its own store into the dependencies. Replacing
        // next.store alone would leave the new screen reading an empty one.
        next.dependencies.secureStore = h.store;
        CanastasScreen& again = next.open();
        QTest::qWait(50);
        QCOMPARE(overlay(again)->isVisible(), !stores);
    }

    // A choice that could not be stored keeps the notice up, its box ticked, and says so; the
    // next "Entendido" tries again.
    void entendidoKeepsTheNoticeWhenTheWriteFails() {
        CanastasScreenHarness h;
        auto failing = std::make_shared<FailingOnceStore>();
        h.store = failing;
        // The screen gets its store from the dependencies, while the checks below look at h.store.
        // Both must be the same object.
        h.dependencies.secureStore = failing;
        CanastasScreen& screen = h.open();
        QTest::qWait(50);
        find<QCheckBox>(screen, "noMostrarCheckBox")->click();
        find<QPushButton>(screen, "entendidoButton")->click();
        // Looks the label up again on each call, since it may not exist before the first notice,
        // and gives an empty text while it is hidden.
        auto noticeShown = [&h] {
            auto* notice = h.window.findChild<QLabel*>(QStringLiteral("notice"));
            return notice && notice->isVisible() ? notice->text() : QString();
        };
        QTRY_COMPARE(
            noticeShown(),
            QStringLiteral("⚠️ No pudimos guardar «No volver a mostrar». Toca «Entendido» "
                           "para intentarlo de nuevo, o desmarca la casilla para seguir."));
        QVERIFY(overlay(screen)->isVisible());
        // The state has to agree with the overlay. The notice counts as shown until a write
        // succeeds.
        QVERIFY(h.state().mostrarMensajeBienvenida());
        // The tick survives the failure, so the next press can try again without the player
        // ticking the box once more.
        QVERIFY(find<QCheckBox>(screen, "noMostrarCheckBox")->isChecked());
        QVERIFY(!h.store->values().contains(kNoMostrarKey));

        // The store fails once, so this second write succeeds and the notice may go.
        find<QPushButton>(screen, "entendidoButton")->click();
        QTRY_VERIFY(!overlay(screen)->isVisible());
        QCOMPARE(h.store->values().value(kNoMostrarKey), QStringLiteral("true"));
    }

    // The basket screen's title is drawn smaller when the window is narrow, and shown whole.
    void headerTitleFitsTheWindow_data() {
        QTest::addColumn<int>("windowWidth");
        QTest::addColumn<bool>("scaledDown");
        // At the app's minimum width the title does not fit at its full size, while at 700 it
        // does. The two rows cover both sides of the scaling.
        QTest::newRow("minimum") << 380 << true;
        QTest::newRow("wide") << 700 << false;
    }

    void headerTitleFitsTheWindow() {
        QFETCH(int, windowWidth);
        QFETCH(bool, scaledDown);
        CanastasScreenHarness h;
        h.window.resize(windowWidth, h.window.height());
        CanastasScreen& screen = h.open();
        QTest::qWait(20);
        auto* title = find<ui::FittedLabel>(screen, "appBarTitle");
        const QFont drawn = title->fittedFont();
        // 26 pixels is the size taken as unscaled: the narrow window must give less and the wide
        // one must not.
        QCOMPARE(drawn.pixelSize() < 26, scaledDown);
        // Measures the text in the font really used for drawing, against the room inside the
        // label's margins.
        QVERIFY(QFontMetricsF(drawn).horizontalAdvance(title->text()) <=
                title->contentsRect().width());
        // Nothing of the title is cut at either end.
        const QImage shown = drawnAlone(*title);
        // Finds the first and the last column with any ink. The scan leaves a column at its first
        // pixel that is not fully transparent, and since x grows, the latest such column is the
        // right end.
        int left = shown.width();
        int right = -1;
        for (int x = 0; x < shown.width(); ++x) {
            for (int y = 0; y < shown.height(); ++y) {
                if (qAlpha(shown.pixel(x, y)) > 0) {
                    left = qMin(left, x);
                    right = x;
                    break;
                }
            }
        }
        QVERIFY2(
            left > 0 && right < shown.width() - 1,
            qPrintable(QStringLiteral("%1..%2 of %3").arg(left).arg(right).arg(shown.width())));
    }

    void balanceLine() {
        CanastasScreenHarness h;
        h.chain->balance = kMilliBnb * 123456 / 1000; // 0.123456 BNB
        h.store->values().insert(kNoMostrarKey, QStringLiteral("true"));
        h.store->delay = 50ms;
        // The first read fails, so the line has no earlier balance to fall back on and keeps its
        // dashes.
        h.chain->failBalance = true;
        CanastasScreen& screen = h.open();
        QCOMPARE(balanceShown(screen), QStringLiteral("Balance: --"));
        // The node records a read even when it then fails, so this waits for the failed one and
        // checks which address it asked for.
        QTRY_COMPARE(h.chain->balanceReads, QStringList{h.args.publicAddress});
        QTest::qWait(20);
        QCOMPARE(balanceShown(screen), QStringLiteral("Balance: --"));

        // click() does nothing on a disabled button, so the notice has to be gone before the test
        // works the screen beneath it.
        QTRY_VERIFY(!overlay(screen)->isVisible());
        h.chain->failBalance = false;
        find<QPushButton>(screen, "refrescarBalanceButton")->click();
        QTRY_COMPARE(balanceShown(screen), QStringLiteral("Balance: 0.1235 BNB"));
        // The state holds the full value. The rounding to four decimals, 0.123456 to 0.1235,
        // belongs to the label.
        QCOMPARE(h.state().balanceBnb(), std::optional<double>(0.123456));

        // A failed read keeps what was shown.
        h.chain->failBalance = true;
        find<QPushButton>(screen, "refrescarBalanceButton")->click();
        // The third read: one on opening, one from the refresh that worked, and this one. Waiting
        // for it shows that the button did ask the node.
        QTRY_COMPARE(h.chain->balanceReads.size(), 3);
        QTest::qWait(20);
        QCOMPARE(balanceShown(screen), QStringLiteral("Balance: 0.1235 BNB"));

        h.chain->failBalance = false;
        h.chain->balance = kMilliBnb * 2; // 0.002 BNB
        find<QPushButton>(screen, "refrescarBalanceButton")->click();
        // Trailing zeros are kept, so 0.002 is shown as 0.0020. The change also shows that a
        // failed read does not stop later ones.
        QTRY_COMPARE(balanceShown(screen), QStringLiteral("Balance: 0.0020 BNB"));
    }

    void balanceRefreshesOnTheTimerUntilTheScreenCloses() {
        CanastasScreenHarness h;
        h.dependencies.balanceRefreshPeriod = 20ms;
        h.chain->balance = kMilliBnb;
        CanastasScreen& screen = h.open();
        QVERIFY(h.state().balanceRefreshRunning());
        // Four reads can't come from opening alone, so the timer must have repeated.
        QTRY_VERIFY(h.chain->balanceReads.size() >= 4);
        QCOMPARE(balanceShown(screen), QStringLiteral("Balance: 0.0010 BNB"));

        // Destroys the screen directly, without the back question or the stack. From here on the
        // reference must not be used.
        delete &screen;
        // Checked straight after the delete with no wait, so the client has to be closed during
        // the destruction itself.
        QCOMPARE(h.chain->closedClients(), 1);
        const qsizetype reads = h.chain->balanceReads.size();
        // Five periods of 20 ms, long enough for a timer that had survived the screen to show up
        // as more reads.
        QTest::qWait(100);
        QCOMPARE(h.chain->balanceReads.size(), reads);
    }

    // The screen's own client on the nest screen's endpoint, the contract of the build, and
    // the signing key of the wallet record.
    void start() {
        CanastasScreenHarness h;
        const auto wallet = h.storeWallet();
        // Differs from the address in args, which is still kContract. The check on contract()
        // below can then tell that the screen takes its contract from the dependencies.
        h.dependencies.contractAddress =
            QStringLiteral("0x5fbdb2315678afecb367f032d93f642f64180aa3");
        CanastasScreen& screen = h.open();
        // Exactly one client is made, and for the endpoint given in args.
        QCOMPARE(h.clientUrls, QStringList{kRpcUrl});
        QVERIFY(h.state().ethClient());
        QCOMPARE(h.state().contract().address(), h.dependencies.contractAddress);
        QVERIFY(h.state().balanceRefreshRunning());
        QTRY_VERIFY_WITH_TIMEOUT(
            [&] {
                // credentials() throws while the key is not there yet, and the key arrives from
                // the store some time after opening. Turning the exception into false lets the
                // macro call the lambda again until the key matches or 2000 ms have passed.
                try {
                    return h.state().credentials() == *wallet.texts.privateKey;
                } catch (const std::exception&) {
                    return false;
                }
            }(),
            2000);
        QCOMPARE(screen.args(), h.args);
    }

    void credentialsStayUnsetWithoutAUsableKey_data() {
        QTest::addColumn<QString>("privateKey");
        // A null string marks the row in which the key is removed from the store instead of
        // replaced.
        QTest::newRow("absent") << QString();
        QTest::newRow("empty") << "";
        // The length is right for a key, 64 digits after 0x, so the digits themselves are what
        // makes it unusable.
        QTest::newRow("not hexadecimal") << "0x" + QString(64, u'z');
    }

    void credentialsStayUnsetWithoutAUsableKey() {
        QFETCH(QString, privateKey);
        CanastasScreenHarness h;
        // Stores a complete record first and then spoils one value, so the rest of the wallet
        // can't be the reason for the result.
        h.storeWallet();
        if (privateKey.isNull()) {
            h.store->values().remove(QStringLiteral("privateKey"));
        } else {
            h.store->values().insert(QStringLiteral("privateKey"), privateKey);
        }
        h.open();
        QTest::qWait(100);
        // Asking for credentials that were not set is an error for the calling code to handle, not
        // an empty value it could go on to sign with.
        QVERIFY_THROWS_EXCEPTION(std::logic_error, h.state().credentials());
        // Nothing told to the player.
        QVERIFY(h.window.findChildren<ui::Dialog*>().isEmpty());
    }

    void unusableContractLeavesTheScreenUp() {
        CanastasScreenHarness h;
        // An ABI that can't be parsed leaves contract() throwing, but the balance needs no
        // contract, so its reads must go on and the screen must stay.
        h.args.abiJson = QStringLiteral("not json");
        CanastasScreen& screen = h.open();
        QVERIFY_THROWS_EXCEPTION(std::logic_error, h.state().contract());
        QTRY_VERIFY(!h.chain->balanceReads.isEmpty());
        QVERIFY(screen.isVisible());
    }

    // Every back request asks; only "Salir" leaves, and only while the screen is there.
    void back_data() {
        QTest::addColumn<QString>("answer");
        QTest::addColumn<bool>("leaves");
        QTest::newRow("Cancelar") << "Cancelar" << false;
        QTest::newRow("outside") << "" << false;
        QTest::newRow("Salir") << "Salir" << true;
    }

    void back() {
        QFETCH(QString, answer);
        QFETCH(bool, leaves);
        CanastasScreenHarness h;
        h.store->values().insert(kNoMostrarKey, QStringLiteral("true"));
        CanastasScreen& screen = h.open();
        QTRY_VERIFY(!overlay(screen)->isVisible());
        find<QPushButton>(screen, "back")->click();
        ui::Dialog* question = h.dialog("salirDialog");
        QVERIFY(question);
        QCOMPARE(labelText(*question, "dialogTitle"), QStringLiteral("¿Quieres salir?"));
        QCOMPARE(labelText(*question, "dialogText"),
                 QStringLiteral("Recuerda que puedes usar tu Hash más tarde si no eliminas la App "
                                "ni tu billetera actual.\n\n"));
        // The question is open and nothing has left the stack yet: the first screen and the basket
        // screen are both there.
        QCOMPARE(h.stack->depth(), 2);
        // A row without a button name closes the question the way a tap beside it would, which
        // must count as staying.
        if (answer.isEmpty()) {
            question->dismiss();
        } else {
            question->button(answer)->click();
        }
        QTRY_VERIFY(!h.window.findChild<ui::Dialog*>("salirDialog"));
        // Gives the code that waits for the answer time to act on it. Otherwise a wrong departure
        // could come after the checks on the stack.
        QTest::qWait(20);
        QCOMPARE(h.stack->depth(), leaves ? 1 : 2);
        QCOMPARE(h.stack->top(), leaves ? h.first : h.screen.data());
        // The screen may be destroyed a little after it leaves the stack, so its pointer is given
        // time to turn null. When the player stays, it must still be set.
        QTRY_COMPARE(h.screen.isNull(), leaves);
    }

    void salirAfterTheScreenWentDoesNothing() {
        CanastasScreenHarness h;
        CanastasScreen& screen = h.open();
        // A pop requested from the stack brings up the same question as the back button, so the
        // screen is still in place after this line.
        h.stack->pop();
        ui::Dialog* question = h.dialog("salirDialog");
        auto* other = new QWidget;
        // Takes the basket screen away while its question is still open in the window.
        h.stack->replaceAll(other);
        QTRY_VERIFY(h.screen.isNull());
        // Brings the depth back to 2, as it was when the question opened. If the late answer still
        // popped something, the depth would fall to 1.
        h.stack->push(new QWidget);
        question->button(QStringLiteral("Salir"))->click();
        QTest::qWait(50);
        QCOMPARE(h.stack->depth(), 2);
        Q_UNUSED(screen);
    }

    void notices_data() {
        QTest::addColumn<CanastasNotice>("notice");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("text");
        // Opacity of the panel out of 255: 87 % of 255 is 221.85, rounded to 222, and 255 lets
        // nothing through.
        QTest::addColumn<int>("panelAlpha");
        QTest::newRow("verificando")
            << CanastasNotice::VerificandoCanasta << "⏳ Verificando estado de Canasta..."
            << "Después de ver el estado, si vas a entrar espera unos 5 segundos para no saturar "
               "el Nodo."
            << 222; // black at 87 %
        QTest::newRow("procesando")
            << CanastasNotice::ProcesandoEntrada << "⏳ Procesando tu entrada..."
            << "La transacción está siendo enviada a la Blockchain. No cierres la aplicación."
            << 255;
    }

    void notices() {
        QFETCH(CanastasNotice, notice);
        QFETCH(QString, title);
        QFETCH(QString, text);
        QFETCH(int, panelAlpha);
        CanastasScreenHarness h;
        CanastasScreen& screen = h.open();
        screen.showNotice(CanastasNotice::VerificandoCanasta);
        // Shown over the one just opened. A new notice has to replace the current one, even when
        // it is the same kind, so a single dialog is expected below.
        screen.showNotice(notice);
        QTest::qWait(20);
        const auto open = h.window.findChildren<ui::ProgressDialog*>();
        QCOMPARE(open.size(), 1);
        ui::ProgressDialog* dialog = open.first();
        QCOMPARE(labelText(*dialog, "dialogTitle"), title);
        QCOMPARE(dialog->text(), text);
        QVERIFY(dialog->findChild<ui::Spinner*>()->isVisible());
        auto* panel = find<QWidget>(*dialog, "dialogPanel");
        // Samples the panel near its top edge, drawn alone so that the window behind can't mix
        // into the alpha.
        const QColor face = drawnAlone(*panel).pixelColor(panel->width() / 2, 6);
        QCOMPARE(face.alpha(), panelAlpha);
        QCOMPARE(face.rgb(), QColor(Qt::black).rgb());
        // The player cannot close it.
        dialog->dismiss();
        QTest::keyClick(dialog, Qt::Key_Escape);
        QVERIFY(dialog->isVisible());

        screen.closeNotice();
        QTRY_VERIFY(h.window.findChildren<ui::ProgressDialog*>().isEmpty());
        // Closing again with no notice open must be accepted without effect.
        screen.closeNotice();
    }

    void confirmarEntrada_data() {
        QTest::addColumn<QString>("answer");
        QTest::addColumn<bool>("entra");
        QTest::newRow("Entrar") << "Entrar" << true;
        QTest::newRow("Cancelar") << "Cancelar" << false;
        QTest::newRow("outside") << "" << false;
    }

    void confirmarEntrada() {
        QFETCH(QString, answer);
        QFETCH(bool, entra);
        CanastasScreenHarness h;
        CanastasScreen& screen = h.open();
        // Stays empty until the question is answered, which keeps no answer yet apart from an
        // answer of false.
        std::optional<bool> received;
        // The lambda is kept in a named variable because its coroutine reaches the captures
        // through the lambda object. Called as a temporary, it would be gone by the time the
        // coroutine resumed.
        auto asking = [&]() -> QCoro::Task<> {
            received = co_await screen.confirmarEntrada(7, 10);
        };
        // The task starts at once and runs until it waits for the dialog. It is not awaited here,
        // so the test can go on and play the part of the player.
        asking();
        ui::Dialog* dialog = h.dialog("confirmarEntradaDialog");
        QCOMPARE(labelText(*dialog, "dialogTitle"), QStringLiteral("Canasta 7"));
        QCOMPARE(labelText(*dialog, "dialogText"),
                 QStringLiteral("Participantes: 10/10\n¿Deseas entrar a esta canasta?"));
        QVERIFY(dialog->button(QStringLiteral("Cancelar")));
        if (answer.isEmpty()) {
            // The dialog widget is larger than its panel, so a point two pixels from its corner
            // lies outside the panel. Such a tap must give the same answer as "Cancelar".
            QTest::mouseClick(dialog, Qt::LeftButton, {}, QPoint(2, 2));
        } else {
            dialog->button(answer)->click();
        }
        // Waits for the coroutine to end as well, since it writes to a local variable of this
        // test.
        QTRY_COMPARE(received, std::optional<bool>(entra));
    }

    void mostrarDialogo_data() {
        QTest::addColumn<bool>("aceptar");
        QTest::newRow("Aceptar") << true;
        QTest::newRow("outside") << false;
    }

    void mostrarDialogo() {
        QFETCH(bool, aceptar);
        CanastasScreenHarness h;
        CanastasScreen& screen = h.open();
        bool closed = false;
        auto showing = [&]() -> QCoro::Task<> {
            co_await h.state().mostrarDialogo(
                QStringLiteral("Hash inválido"),
                QStringLiteral("⚠️ El Hash introducido no tiene un "
                               "formato válido."),
                ui::theme::kBlue);
            // Reached once the awaited call returns, so the flag tells when the caller of
            // mostrarDialogo() may continue.
            closed = true;
        };
        showing();
        ui::Dialog* dialog = h.dialog("mensajeDialog");
        QCOMPARE(labelText(*dialog, "dialogTitle"), QStringLiteral("Hash inválido"));
        QCOMPARE(labelText(*dialog, "dialogText"),
                 QStringLiteral("⚠️ El Hash introducido no tiene un formato válido."));
        QCOMPARE(textColour(find<QLabel>(*dialog, "dialogTitle")), QColor(Qt::white));
        QCOMPARE(textColour(find<QLabel>(*dialog, "dialogText")), QColor(Qt::white));
        QTest::qWait(20);
        const QImage shown = dialog->grab().toImage();
        // A point ten pixels inside the panel's top left corner, in the dialog's coordinates,
        // where the background is expected and not the text.
        const QPoint inPanel =
            find<QWidget>(*dialog, "dialogPanel")->geometry().topLeft() + QPoint(10, 10);
        QCOMPARE(shown.pixelColor(inPanel), QColor::fromRgba(ui::theme::kBlue));
        // The dialog is on screen and the caller is still waiting. A call that returned as soon as
        // it had shown the dialog would fail here.
        QVERIFY(!closed);
        if (aceptar) {
            dialog->button(QStringLiteral("Aceptar"))->click();
        } else {
            QTest::mouseClick(dialog, Qt::LeftButton, {}, QPoint(2, 2));
        }
        QTRY_VERIFY(closed);
        Q_UNUSED(screen);
    }

    // The entry sent and not confirmed: its hash whole and selectable, a copy button, and only
    // "Aceptar" closes it.
    void entradaEnviada() {
        CanastasScreenHarness h;
        CanastasScreen& screen = h.open();
        const QString hash = QStringLiteral("0x") + QString(64, u'7');
        bool closed = false;
        auto showing = [&]() -> QCoro::Task<> {
            co_await screen.entradaEnviada(hash);
            closed = true;
        };
        showing();
        ui::Dialog* dialog = h.dialog("entradaEnviadaDialog");
        QCOMPARE(labelText(*dialog, "dialogTitle"), QStringLiteral("⏳ Entrada enviada"));
        QCOMPARE(labelText(*dialog, "dialogText"),
                 QStringLiteral("Tu entrada fue enviada a la Blockchain y aún no vemos su "
                                "confirmación. No vuelvas a entrar con este Hash.\n\n🥚 Cuando "
                                "se confirme, podrás seguir el sorteo desde el Nido.\n\nHash de "
                                "la transacción:"));
        auto* field = find<QLineEdit>(*dialog, "transactionHash");
        QCOMPARE(field->text(), hash);
        QVERIFY(field->isReadOnly());
        // A field that is read only can still be selected, so the player can copy the hash by hand
        // as well as with the button.
        field->selectAll();
        QCOMPARE(field->selectedText(), hash);
        find<QPushButton>(*dialog, "copyButton")->click();
        QCOMPARE(QGuiApplication::clipboard()->text(), hash);
        // The same dismissal that closes the other questions must do nothing here, so a stray tap
        // can't take the hash away before the player has kept it.
        dialog->dismiss();
        QTest::qWait(20);
        QVERIFY(!closed);
        dialog->button(QStringLiteral("Aceptar"))->click();
        QTRY_VERIFY(closed);
    }

    void abrirIncubadora() {
        CanastasScreenHarness h;
        CanastasScreen& screen = h.open();
        incubadora::IncubadoraArgs args;
        // A loopback endpoint, so the incubator opened here does not reach out to the network.
        args.rpcUrl = QStringLiteral("https://127.0.0.1:9");
        args.contractAddress = kContract;
        args.abiJson = h.args.abiJson;
        args.nidoId = 2;
        args.canastaId = 4;
        args.numeroJugador = 77;
        args.bloqueEntrada = 12;
        args.playerAddress = h.args.publicAddress;
        screen.abrirIncubadora(args);
        // The first screen, the basket screen and the incubator on top. Opening the incubator adds
        // to the stack and does not replace the basket screen.
        QCOMPARE(h.stack->depth(), 3);
        QVERIFY(qobject_cast<incubadora::Incubadora*>(h.stack->top()));
        // The basket screen stays beneath.
        QCOMPARE(h.stack->widget(1), &screen);
    }
};

// Supplies main() with the application object that widgets need. The include below brings in the
// moc output, which a Q_OBJECT class defined in a source file requires.
QTEST_MAIN(CanastasScreenTest)
#include "canastas_screen_test.moc"
