#pragma once

#include <QFont>
#include <QHash>
#include <QLabel>
#include <QMargins>

namespace cascalux::ui {

// A word-wrapping label that remembers its height for each width while its text, font and
// frame stay the same. The layouts ask the same question many times while a screen is built
// and shown, and measuring colour emoji is costly: the emoji font's glyphs are decoded again
// each time they are measured.
class MeasuredLabel : public QLabel {
    Q_OBJECT

public:
    explicit MeasuredLabel(const QString& text, QWidget* parent = nullptr);

    int heightForWidth(int width) const override;

private:
    // What the height depends on besides the width.
    struct Measure {
        QString text;
        QFont font;
        QMargins margins;
        int frame = 0;
        int margin = 0;
        int indent = 0;
        bool wordWrap = false;
        Qt::TextFormat format = Qt::AutoText;

        bool operator==(const Measure& other) const = default;
    };

    Measure currentMeasure() const;

    mutable Measure measuredFor_;
    mutable QHash<int, int> heights_;
};

} // namespace cascalux::ui
