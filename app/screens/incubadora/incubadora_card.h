#pragma once

#include <QColor>
#include <QSize>
#include <QWidget>

class QVBoxLayout;

namespace cascalux::incubadora {

// An upright card with strongly rounded corners (an egg's outline when the radius passes half
// the width), dark grey with a coloured border, optionally glowing in that colour. Its content
// is laid out centred inside the card.
class IncubadoraCard : public QWidget {
    Q_OBJECT

public:
    IncubadoraCard(QSize cardSize, qreal radius, QRgb colour, bool glow, QWidget* parent = nullptr);

    QVBoxLayout* contentLayout() const { return layout_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QRectF cardRect() const;

    qreal radius_;
    QColor colour_;
    int glowWidth_;
    QVBoxLayout* layout_;
};

} // namespace cascalux::incubadora
