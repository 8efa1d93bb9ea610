// The deposit section's QR code, read back from the rendered widgets with a maintained decoder
// (zbar), in the app's dark theme. With CASCALUX_SHOTS_DIR set, it saves a picture of the
// section.
#include "app/screens/nido/nido_sections.h"
#include "app/ui/qr_code_view.h"
#include "app/ui/theme.h"

#include <QDir>
#include <QImage>
#include <QtTest>
#include <memory>
#include <zbar.h>

using cascalux::ui::QrCodeView;

namespace {

const QString kAddress = QStringLiteral("0x9965507d1a55bcc2695c58ba16fb37d819b0a4dc");

struct ScannerFree {
    void operator()(zbar::zbar_image_scanner_t* scanner) const {
        zbar::zbar_image_scanner_destroy(scanner);
    }
};
struct ImageFree {
    void operator()(zbar::zbar_image_t* image) const { zbar::zbar_image_destroy(image); }
};

// The QR codes zbar finds in the picture.
QStringList decodedQrCodes(const QImage& picture) {
    const QImage grey = picture.convertToFormat(QImage::Format_Grayscale8);
    QByteArray pixels;
    for (int y = 0; y < grey.height(); ++y) {
        pixels.append(reinterpret_cast<const char*>(grey.constScanLine(y)), grey.width());
    }
    const std::unique_ptr<zbar::zbar_image_scanner_t, ScannerFree> scanner(
        zbar::zbar_image_scanner_create());
    zbar::zbar_image_scanner_set_config(scanner.get(), zbar::ZBAR_NONE, zbar::ZBAR_CFG_ENABLE, 0);
    zbar::zbar_image_scanner_set_config(scanner.get(), zbar::ZBAR_QRCODE, zbar::ZBAR_CFG_ENABLE, 1);
    const std::unique_ptr<zbar::zbar_image_t, ImageFree> image(zbar::zbar_image_create());
    zbar::zbar_image_set_format(image.get(), zbar_fourcc('Y', '8', '0', '0'));
    zbar::zbar_image_set_size(image.get(), static_cast<unsigned>(grey.width()),
                              static_cast<unsigned>(grey.height()));
    zbar::zbar_image_set_data(image.get(), pixels.constData(),
                              static_cast<unsigned long>(pixels.size()), nullptr);
    zbar::zbar_scan_image(scanner.get(), image.get());
    QStringList texts;
    for (const zbar::zbar_symbol_t* symbol = zbar::zbar_image_first_symbol(image.get()); symbol;
         symbol = zbar::zbar_symbol_next(symbol)) {
        texts.append(QString::fromUtf8(zbar::zbar_symbol_get_data(symbol)));
    }
    return texts;
}

} // namespace

class DepositQrTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { cascalux::ui::theme::apply(*qApp); }

    void depositSectionReadsBackAsTheAddress() {
        std::unique_ptr<QWidget> section(cascalux::nido::sections::depositSection(kAddress));
        section->resize(418, section->sizeHint().height());
        section->show();
        const QImage picture = section->grab().toImage();
        QCOMPARE(decodedQrCodes(picture), QStringList{kAddress});
        const QString dir = qEnvironmentVariable("CASCALUX_SHOTS_DIR");
        if (!dir.isEmpty() && QDir().mkpath(dir)) {
            picture.save(dir + QStringLiteral("/deposito_qr.png"));
        }
    }

    // Dark modules on light, a light quiet zone of four modules, whole pixels per module, big
    // enough for a phone's camera: whatever the theme paints around it.
    void codeIsDarkOnLightWithItsQuietZone() {
        QrCodeView view(kAddress);
        const QImage picture = view.grab().toImage();
        QVERIFY(picture.width() >= 200);
        QCOMPARE(picture.width(), view.modules().width() * QrCodeView::kModulePixels);
        const int quiet = QrCodeView::kQuietModules * QrCodeView::kModulePixels;
        for (int i = 0; i < picture.width(); ++i) {
            for (int edge : {0, quiet - 1, picture.width() - quiet, picture.width() - 1}) {
                QCOMPARE(picture.pixelColor(i, edge), QColor(Qt::white));
                QCOMPARE(picture.pixelColor(edge, i), QColor(Qt::white));
            }
        }
        // The top-left finder pattern starts right inside the quiet zone.
        QCOMPARE(picture.pixelColor(quiet, quiet), QColor(Qt::black));
        QCOMPARE(decodedQrCodes(picture), QStringList{kAddress});
    }
};

QTEST_MAIN(DepositQrTest)
#include "deposit_qr_test.moc"
