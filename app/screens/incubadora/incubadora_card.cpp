/*
 * Draws a rounded, bordered card by hand and leaves room inside it for a layout of child widgets.
 * The constructor fixes the widget's size, enlarged by the glow on all four sides, and paintEvent
 * paints around the rectangle that cardRect takes back out of it. Both rely on glowWidth_, which
 * is 0 without a glow.
 */
#include "app/screens/incubadora/incubadora_card.h"

#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

namespace cascalux::incubadora {

namespace {

constexpr int kGlowWidth = 12;
constexpr qreal kBorder = 3;
constexpr QRgb kCardGrey = 0xFF2B2B2B;

QPainterPath roundedPath(const QRectF& area, qreal radius) {
    // Radii beyond half a side are clamped to it, which gives the tall card an egg's outline.
    QPainterPath path;
    path.addRoundedRect(area, qMin(radius, area.width() / 2), qMin(radius, area.height() / 2));
    return path;
}

} // namespace

IncubadoraCard::IncubadoraCard(QSize cardSize, qreal radius, QRgb colour, bool glow,
                               QWidget* parent)
    : QWidget(parent)
    , radius_(radius)
    , colour_(QColor::fromRgba(colour))
    , glowWidth_(glow ? kGlowWidth : 0)
    , layout_(new QVBoxLayout(this)) {
    setFixedSize(cardSize + QSize(2 * glowWidth_, 2 * glowWidth_));
    // Glow, border and a gap of 4: 19 pixels with the glow, 7 without.
    const int inset = glowWidth_ + static_cast<int>(kBorder) + 4;
    layout_->setContentsMargins(inset, inset, inset, inset);
    layout_->setSpacing(2);
    layout_->setAlignment(Qt::AlignCenter);
}

QRectF IncubadoraCard::cardRect() const {
    const qreal half = kBorder / 2;
    // A pen is centred on its path, so half the border, 1.5, is taken off to keep the outer half
    // inside the widget.
    return QRectF(rect()).adjusted(glowWidth_ + half, glowWidth_ + half, -glowWidth_ - half,
                                   -glowWidth_ - half);
}

void IncubadoraCard::paintEvent(QPaintEvent* /*event*/) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF card = cardRect();
    // The glow: rings that fade out away from the border.
    for (int ring = glowWidth_; ring > 0; ring -= 2) {
        QColor faint = colour_;
        // Alpha runs from 6 at ring 12 to 36 at ring 2. Without a glow the loop does not run, so
        // nothing is divided by 0.
        faint.setAlpha(36 * (glowWidth_ - ring + 2) / glowWidth_);
        painter.setPen(QPen(faint, 2));
        painter.setBrush(Qt::NoBrush);
        painter.drawPath(roundedPath(card.adjusted(-ring, -ring, ring, ring), radius_ + ring));
    }
    painter.setPen(QPen(colour_, kBorder));
    painter.setBrush(QColor::fromRgba(kCardGrey));
    painter.drawPath(roundedPath(card, radius_));
}

} // namespace cascalux::incubadora
