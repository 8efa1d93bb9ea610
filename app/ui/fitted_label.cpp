#include "app/ui/fitted_label.h"

#include <QFontInfo>
#include <QFontMetricsF>
#include <QPainter>
#include <cmath>

namespace cascalux::ui {

namespace {

// The smallest size the text is drawn at, in pixels.
constexpr int kSmallestPixelSize = 6;

int pixelSizeOf(const QFont& font) {
    if (font.pixelSize() > 0) {
        return font.pixelSize();
    }
    return QFontInfo(font).pixelSize();
}

} // namespace

FittedLabel::FittedLabel(const QString& text, QWidget* parent)
    : QLabel(text, parent) {
    setTextFormat(Qt::PlainText);
    setWordWrap(false);
}

QSize FittedLabel::minimumSizeHint() const {
    QSize hint = QLabel::minimumSizeHint();
    hint.setWidth(qMin(hint.width(), fontMetrics().averageCharWidth() * 3));
    return hint;
}

QFont FittedLabel::fittedFont() const {
    QFont fitted = font();
    const qreal room = contentsRect().width();
    const qreal needed = QFontMetricsF(fitted).horizontalAdvance(text());
    if (needed <= room || needed <= 0) {
        return fitted;
    }
    // Widths do not shrink in exact proportion to the size: start from the proportion, then step
    // down until the text fits.
    int size =
        qMax(kSmallestPixelSize, static_cast<int>(std::floor(pixelSizeOf(fitted) * room / needed)));
    fitted.setPixelSize(size);
    while (size > kSmallestPixelSize && QFontMetricsF(fitted).horizontalAdvance(text()) > room) {
        fitted.setPixelSize(--size);
    }
    return fitted;
}

void FittedLabel::paintEvent(QPaintEvent* /*event*/) {
    QPainter painter(this);
    painter.setFont(fittedFont());
    painter.setPen(palette().color(foregroundRole()));
    painter.drawText(contentsRect(), static_cast<int>(alignment()) | Qt::TextSingleLine, text());
}

} // namespace cascalux::ui
