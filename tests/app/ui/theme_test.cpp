/*
 * Applies the theme to the application once and checks what comes of it: the palette, the order of
 * the font families, and text drawn into an image. Colour glyphs are told from plain ones by
 * counting the coloured pixels of that image.
 */
#include "app/ui/theme.h"

#include <QApplication>
#include <QImage>
#include <QLabel>
#include <QtTest>

namespace theme = cascalux::ui::theme;

namespace {

// How many pixels of the rendered text are clearly coloured (not grey).
int colouredPixels(const QString& text) {
    QLabel label(text);
    // White on black leaves plain letters and their smoothed edges in shades of grey, so colour
    // can come only from emoji glyphs.
    label.setStyleSheet(QStringLiteral("background-color: black; color: white; font-size: 28pt;"));
    label.adjustSize();
    const QImage image = label.grab().toImage();
    int coloured = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QColor pixel = image.pixelColor(x, y);
            // Grey has equal channels. A pixel of 255, 200, 0 differs by 55 and counts; one of
            // 120, 110, 100 differs by 10 and does not.
            if (qAbs(pixel.red() - pixel.green()) > 40 || qAbs(pixel.green() - pixel.blue()) > 40) {
                ++coloured;
            }
        }
    }
    return coloured;
}

} // namespace

class ThemeTest : public QObject {
    Q_OBJECT

private slots:
    // Runs once before the tests, all of which share the one application object.
    void initTestCase() { theme::apply(*qApp); }

    void paletteIsBlackWithYellowAccentsAndWhiteText() {
        const QPalette palette = QApplication::palette();
        QCOMPARE(palette.color(QPalette::Window), QColor::fromRgba(theme::kBlack));
        QCOMPARE(palette.color(QPalette::WindowText), QColor::fromRgba(theme::kWhite));
        QCOMPARE(palette.color(QPalette::Highlight), QColor::fromRgba(theme::kYellow));
        // The values are written as alpha, red, green and blue; the leading FF makes both colours
        // opaque.
        QCOMPARE(theme::kError, QRgb(0xFFCF6679));
        QCOMPARE(theme::kBackground, QRgb(0xFF121212));
    }

    void emojiFontFollowsTheUiFont() {
        const QStringList families = QApplication::font().families();
        // indexOf() gives -1 for a missing family and 0 for the first, so this asks both that the
        // emoji font is listed and that another comes before it.
        QVERIFY(families.indexOf(QStringLiteral("Noto Color Emoji")) > 0);
        QVERIFY(families.indexOf(QStringLiteral("Liberation Sans")) <
                families.indexOf(QStringLiteral("Noto Color Emoji")));
    }

    // The warning sign also exists in plain fonts; it must still reach the colour font.
    void emojiRenderInColour_data() {
        QTest::addColumn<QString>("text");
        QTest::newRow("warning sign with VS16") << QStringLiteral("⚠️ AVISO");
        QTest::newRow("check mark") << QStringLiteral("✅ Términos aceptados.");
        QTest::newRow("egg") << QStringLiteral("🥚 Cascalux 🥚");
        QTest::newRow("hourglass") << QStringLiteral("⏳ Temporizadores:");
    }

    void emojiRenderInColour() {
        QFETCH(QString, text);
        QVERIFY(colouredPixels(text) > 50);
        // Text without emoji must give exactly 0, which shows that the count above comes from the
        // emoji and not from the letters.
        QCOMPARE(colouredPixels(QStringLiteral("AVISO Cascalux")), 0);
    }

    void textColourHelperColoursTheLabel() {
        QLabel label(QStringLiteral("Debes aceptar"));
        theme::setTextColor(&label, theme::kGreen);
        // The label is never shown, so it is polished here; a style sheet would not have reached
        // its palette otherwise.
        label.ensurePolished();
        QCOMPARE(label.palette().color(QPalette::WindowText), QColor::fromRgba(theme::kGreen));
    }
};

QTEST_MAIN(ThemeTest)
#include "theme_test.moc"
