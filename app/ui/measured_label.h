#pragma once

#include <QFont>
#include <QLabel>
#include <QMargins>

namespace cascalux::ui {

// A word-wrapping label whose heights for each width are remembered for the whole run, shared
// by every measured label with the same text, font and frame. The layouts ask the same question
// many times while a screen is built and shown, every opening of a screen builds its labels
// anew with the same texts, and measuring colour emoji is costly: the emoji font's glyphs are
// decoded again each time they are measured.
class MeasuredLabel : public QLabel {
    Q_OBJECT

public:
    explicit MeasuredLabel(const QString& text, QWidget* parent = nullptr);

    int heightForWidth(int width) const override;

    // What a height depends on: the width and the label's text, font and frame.
    struct Measure {
        int width = 0;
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

private:
    Measure measureAt(int width) const;
};

size_t qHash(const MeasuredLabel::Measure& measure, size_t seed = 0) noexcept;

} // namespace cascalux::ui
