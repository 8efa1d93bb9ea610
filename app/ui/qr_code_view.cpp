/*
 * Encodes a text once, at construction, into a tiny image of one pixel per module, then scales
 * that image up at each paint. The widget's fixed size is a whole multiple of the image, which
 * keeps the modules equal.
 */
#include "app/ui/qr_code_view.h"

#include <QPainter>
#include <memory>
#include <qrencode.h>

namespace cascalux::ui {

namespace {

struct QrCodeFree {
    void operator()(QRcode* code) const { QRcode_free(code); }
};

QImage encode(const QString& text) {
    const QByteArray bytes = text.toUtf8();
    const std::unique_ptr<QRcode, QrCodeFree> code(
        QRcode_encodeString(bytes.constData(), 0, QR_ECLEVEL_M, QR_MODE_8, 1));
    if (!code) {
        return {};
    }
    // The quiet zone counts on both sides: a code 25 modules wide gives 25 + 8 = 33, and a widget
    // of 33 * 7 = 231 pixels.
    const int side = code->width + 2 * QrCodeView::kQuietModules;
    QImage image(side, side, QImage::Format_Mono);
    image.setColorTable({qRgb(255, 255, 255), qRgb(0, 0, 0)});
    // Index 0 is white, so only dark modules need drawing.
    image.fill(0);
    for (int y = 0; y < code->width; ++y) {
        for (int x = 0; x < code->width; ++x) {
            // The lowest bit of each module's byte is its colour: 1 is dark.
            if (code->data[y * code->width + x] & 1) {
                image.setPixel(x + QrCodeView::kQuietModules, y + QrCodeView::kQuietModules, 1);
            }
        }
    }
    return image;
}

} // namespace

QrCodeView::QrCodeView(const QString& text, QWidget* parent)
    : QWidget(parent)
    , modules_(encode(text)) {
    setObjectName(QStringLiteral("qrCode"));
    // A failed encoding leaves a null image, and so a widget of size zero.
    setFixedSize(modules_.size() * kModulePixels);
}

void QrCodeView::paintEvent(QPaintEvent* /*event*/) {
    QPainter painter(this);
    // Whole pixels per module, no smoothing: sharp edges for the camera.
    painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
    painter.drawImage(rect(), modules_);
}

} // namespace cascalux::ui
