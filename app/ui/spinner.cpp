/*
 * Draws a rotating three-quarter ring. An endless animation runs from 0 to 360 degrees, each new
 * value asks for a repaint, and the paint reads the current value back as the arc's starting
 * angle.
 */
#include "app/ui/spinner.h"

#include <QPainter>

namespace cascalux::ui {

namespace {

constexpr int kSize = 36;
constexpr int kPen = 4;
constexpr int kTurnMs = 1000;
constexpr int kArcDegrees = 270;

} // namespace

Spinner::Spinner(QRgb colour, QWidget* parent)
    : QWidget(parent)
    , colour_(colour) {
    setObjectName(QStringLiteral("spinner"));
    setFixedSize(kSize, kSize);
    turn_.setStartValue(0);
    turn_.setEndValue(360);
    turn_.setDuration(kTurnMs);
    turn_.setLoopCount(-1);
    connect(&turn_, &QVariantAnimation::valueChanged, this, qOverload<>(&QWidget::update));
    turn_.start();
}

QSize Spinner::sizeHint() const {
    return {kSize, kSize};
}

void Spinner::paintEvent(QPaintEvent* /*event*/) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(QColor::fromRgba(colour_), kPen, Qt::SolidLine, Qt::RoundCap));
    // Half of the 4-wide pen falls outside the path, so this inset leaves 2 spare around the
    // stroke: the ring is 28 across in a 36 widget.
    const QRectF ring = QRectF(rect()).adjusted(kPen, kPen, -kPen, -kPen);
    // QPainter's angles are in sixteenths of a degree, counter-clockwise: turn clockwise.
    const int start = -turn_.currentValue().toInt() * 16;
    painter.drawArc(ring, start, kArcDegrees * 16);
}

} // namespace cascalux::ui
