#pragma once

#include <QFont>
#include <QLabel>

namespace cascalux::ui {

// A one-line label whose text is drawn smaller when it is wider than the label, so that a
// narrow window shows it whole instead of cutting it. It never asks for more width than a
// few characters, and never draws larger than its own font.
class FittedLabel : public QLabel {
    Q_OBJECT

public:
    explicit FittedLabel(const QString& text, QWidget* parent = nullptr);

    QSize minimumSizeHint() const override;
    // The label's font, made smaller until the text fits its width.
    QFont fittedFont() const;

protected:
    void paintEvent(QPaintEvent* event) override;
};

} // namespace cascalux::ui
