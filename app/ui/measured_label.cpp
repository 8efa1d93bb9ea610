#include "app/ui/measured_label.h"

namespace cascalux::ui {

namespace {

// A window dragged wider and narrower asks for many widths: past this many, it starts afresh.
constexpr qsizetype kMaxRemembered = 64;

} // namespace

MeasuredLabel::MeasuredLabel(const QString& text, QWidget* parent)
    : QLabel(text, parent) {
    setWordWrap(true);
}

int MeasuredLabel::heightForWidth(int width) const {
    const Measure now = currentMeasure();
    if (now != measuredFor_ || heights_.size() >= kMaxRemembered) {
        heights_.clear();
        measuredFor_ = now;
    }
    if (const auto known = heights_.constFind(width); known != heights_.cend()) {
        return *known;
    }
    const int height = QLabel::heightForWidth(width);
    heights_.insert(width, height);
    return height;
}

MeasuredLabel::Measure MeasuredLabel::currentMeasure() const {
    return {text(),   font(),   contentsMargins(), frameWidth(),
            margin(), indent(), wordWrap(),        textFormat()};
}

} // namespace cascalux::ui
