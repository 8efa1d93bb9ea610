#include "app/ui/box.h"

#include "app/ui/theme.h"

#include <QPainter>

namespace cascalux::ui {

namespace {

constexpr qreal kLine = 1;
constexpr qreal kRadius = 8;

} // namespace

Box::Box(const QString& objectName, QWidget* parent)
    : QFrame(parent) {
    setObjectName(objectName);
    // The line lies inside the box; the content keeps clear of it.
    setContentsMargins(kLine, kLine, kLine, kLine);
}

// Drawn as the toolkit's style sheets draw a rounded border, so that a box looks the same as a
// frame styled "border: 1px solid; border-radius: 8px": straight edges between the corners,
// and each corner as two eighth-circle arcs with square caps.
void Box::paintEvent(QPaintEvent* /*event*/) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QColor colour = QColor::fromRgba(theme::kYellow);
    const QRectF area = rect();
    const qreal straightWidth = area.width() - 2 * kRadius;
    const qreal straightHeight = area.height() - 2 * kRadius;
    painter.setPen(Qt::NoPen);
    painter.setBrush(colour);
    painter.drawRect(QRectF(kRadius, 0, straightWidth, kLine));
    painter.drawRect(QRectF(kRadius, area.height() - kLine, straightWidth, kLine));
    painter.drawRect(QRectF(0, kRadius, kLine, straightHeight));
    painter.drawRect(QRectF(area.width() - kLine, kRadius, kLine, straightHeight));

    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(colour, kLine, Qt::SolidLine, Qt::SquareCap));
    const qreal inset = kLine / 2;
    const qreal far = 2 * kRadius - inset;
    const QSizeF arc(2 * kRadius - kLine, 2 * kRadius - kLine);
    // Each corner's arc box and the angle (degrees, counter-clockwise from 3 o'clock) it starts at.
    const std::pair<QPointF, int> corners[] = {
        {{area.width() - far, inset}, 0},
        {{inset, inset}, 90},
        {{inset, area.height() - far}, 180},
        {{area.width() - far, area.height() - far}, 270},
    };
    constexpr int kEighth = 45 * 16; // angles in sixteenths of a degree
    for (const auto& [corner, start] : corners) {
        painter.drawArc(QRectF(corner, arc), start * 16, kEighth);
        painter.drawArc(QRectF(corner, arc), start * 16 + kEighth, kEighth);
    }
}

} // namespace cascalux::ui
