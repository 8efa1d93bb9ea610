/*
 * Builds the app's boxes and text labels as real widgets and checks what a user would see and
 * copy. The frame test grabs the window as an image and samples pixels on the line, inside the box
 * and at its corner. The other tests look up the built labels and buttons by type or object name
 * and check their text, format and size. The theme is applied once, before the first test.
 */
#include "app/ui/box.h"
#include "app/ui/boxes.h"
#include "app/ui/dialog.h"
#include "app/ui/theme.h"
#include "tests/app/shown_app_window.h"

#include <QApplication>
#include <QClipboard>
#include <QLabel>
#include <QPushButton>
#include <QTextDocument>
#include <QVBoxLayout>
#include <QtTest>

namespace theme = cascalux::ui::theme;
namespace ui = cascalux::ui;

namespace {

enum class Place { Page, Dialog, BlueDialog };

// A value from outside that would turn into markup if a label let it.
const QString kMarkup = QStringLiteral("<b>0x9858</b> <img src=\"y.png\">");

// Adds up the differences in red, green and blue, so blended edge pixels still match: (255, 255,
// 0) against (250, 250, 10) gives 5 + 5 + 10 = 20 and passes, while 24 does not. Alpha is ignored.
bool near(const QColor& a, const QColor& b) {
    return qAbs(a.red() - b.red()) + qAbs(a.green() - b.green()) + qAbs(a.blue() - b.blue()) < 24;
}

// Drops zero-width spaces, which take no room on screen, before a comparison with the original
// value. text() returns a copy, so the label itself is unchanged.
QString visible(const QLabel* label) {
    return label->text().remove(QChar(0x200B));
}

} // namespace

class BoxesTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { theme::apply(*qApp); }

    // The frame is the box's own: the same yellow line wherever the box is put, around the
    // colour of what holds it.
    void aBoxDrawsItsFrameWhereverItIs_data() {
        QTest::addColumn<Place>("place");
        QTest::addColumn<QRgb>("surroundings");
        QTest::newRow("page") << Place::Page << theme::kBlack;
        QTest::newRow("dialog") << Place::Dialog << theme::kBlack;
        QTest::newRow("blue dialog") << Place::BlueDialog << theme::kBlue;
    }

    void aBoxDrawsItsFrameWhereverItIs() {
        QFETCH(Place, place);
        QFETCH(QRgb, surroundings);
        ShownAppWindow window;
        auto* box = new ui::Box(QStringLiteral("rpcActual"));
        (new QVBoxLayout(box))->addSpacing(60);
        // The sample points below depend on this size: columns run from 0 to 299 and rows from 0
        // to 79.
        box->setFixedSize(300, 80);
        if (place == Place::Page) {
            (new QVBoxLayout(&window))->addWidget(box, 0, Qt::AlignCenter);
        } else {
            auto* dialog = new ui::Dialog(&window);
            if (place == Place::BlueDialog) {
                dialog->setBackground(QColor::fromRgba(theme::kBlue));
            }
            dialog->setContent(box);
            dialog->present();
        }
        QTest::qWait(20);
        const QImage image = window.grab().toImage();
        const QPoint at = box->mapTo(&window, QPoint(0, 0));
        const QColor yellow = QColor::fromRgba(theme::kYellow);
        QVERIFY(near(image.pixelColor(at + QPoint(0, 40)), yellow));
        QVERIFY(near(image.pixelColor(at + QPoint(299, 40)), yellow));
        QVERIFY(near(image.pixelColor(at + QPoint(150, 0)), yellow));
        QVERIFY(near(image.pixelColor(at + QPoint(150, 79)), yellow));
        QCOMPARE(image.pixelColor(at + QPoint(150, 40)), QColor::fromRgba(surroundings));
        // The corners are rounded: the very corner is not on the line.
        QVERIFY(!near(image.pixelColor(at), yellow));
        // One pixel on each side is kept for the line, so 300 x 80 leaves 298 x 78 for the
        // contents.
        QCOMPARE(box->contentsRect(), box->rect().adjusted(1, 1, -1, -1));
    }

    void outsideValuesShowLiterally() {
        QWidget page;
        auto* layout = new QVBoxLayout(&page);
        layout->addWidget(ui::infoBox(kMarkup, kMarkup, QStringLiteral("info")));
        layout->addWidget(ui::protectedBox(
            kMarkup, kMarkup, true, [] {}, QStringLiteral("open")));
        layout->addWidget(ui::fixedText(kMarkup));
        layout->addWidget(ui::fixedHeading(kMarkup));
        QLabel* elided = ui::elidedText(kMarkup, 400);
        layout->addWidget(elided);

        const QList<QLabel*> labels = page.findChildren<QLabel*>();
        // Two values per box and one per remaining label: 2 + 2 + 3 = 7. Without the count, a
        // missing label would go unnoticed by the loop.
        QCOMPARE(labels.size(), 7);
        for (const QLabel* label : labels) {
            QCOMPARE(visible(label), kMarkup);
            // text() returns the source string even when a label renders it as markup, so the
            // format is what proves the tags stay literal.
            QCOMPARE(label->textFormat(), Qt::PlainText);
        }
        // A tooltip is read as markup when it looks like it: it must hold the value escaped.
        QVERIFY(Qt::mightBeRichText(elided->toolTip()));
        QTextDocument tooltip;
        // Parsing turns the escapes back into characters; a tag left raw would vanish from the
        // plain text.
        tooltip.setHtml(elided->toolTip());
        QCOMPARE(tooltip.toPlainText(), kMarkup);
    }

    void aLongValueWrapsAndCopiesWhole() {
        ShownAppWindow window;
        const QString hash = QStringLiteral("0x") + QString(64, u'a');
        auto* layout = new QVBoxLayout(&window);
        QWidget* box = ui::infoBox(QStringLiteral("Hash:"), hash, QStringLiteral("hashBox"));
        layout->addWidget(box);
        layout->addStretch();
        window.resize(260, 400);
        QTest::qWait(20);

        QVERIFY(box->width() <= 260);
        auto* copy = box->findChild<QPushButton*>(QStringLiteral("copyButton"));
        QVERIFY(copy->isVisible());
        QVERIFY(window.rect().contains(copy->geometry().translated(box->pos())));
        auto* value = box->findChild<QLabel*>(QStringLiteral("value"));
        // The hash has 66 characters and no space to break at, so two line heights show that it
        // wrapped.
        QVERIFY(value->height() >= 2 * value->fontMetrics().height());

        copy->click();
        // The clipboard must hold the exact hash, with nothing added for wrapping.
        QCOMPARE(QApplication::clipboard()->text(), hash);
        QCOMPARE(window.findChild<QLabel*>(QStringLiteral("notice"))->text(),
                 QStringLiteral("Copiado al portapapeles"));
    }
};

QTEST_MAIN(BoxesTest)
#include "boxes_test.moc"
