#pragma once

#include "app/ui/theme.h"

#include <QVariantAnimation>
#include <QWidget>

namespace cascalux::ui {

// A busy indicator: an arc that turns for as long as the widget lives.
class Spinner : public QWidget {
    Q_OBJECT

public:
    explicit Spinner(QRgb colour = theme::kYellow, QWidget* parent = nullptr);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QRgb colour_;
    QVariantAnimation turn_;
};

} // namespace cascalux::ui
