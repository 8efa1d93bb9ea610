/*
 * Answers height questions from a table shared by the labels, keyed by everything listed in
 * Measure. Only a miss reaches QLabel's own measuring, and its result is stored under the same
 * key. A changed text or font needs no invalidation, since it simply makes another key.
 */
#include "app/ui/measured_label.h"

#include <QHash>

namespace cascalux::ui {

namespace {

// Every text of every screen at the widths a window dragged wider and narrower asks for: past
// this many, it starts afresh.
constexpr qsizetype kMaxRemembered = 4096;

QHash<MeasuredLabel::Measure, int>& heights() {
    static QHash<MeasuredLabel::Measure, int> remembered;
    return remembered;
}

} // namespace

// Hashes the same fields that the defaulted operator== compares, so equal measures have equal
// hashes.
size_t qHash(const MeasuredLabel::Measure& measure, size_t seed) noexcept {
    const QMargins& m = measure.margins;
    return qHashMulti(seed, measure.width, measure.text, measure.font, m.left(), m.top(), m.right(),
                      m.bottom(), measure.frame, measure.margin, measure.indent, measure.wordWrap,
                      int(measure.format));
}

MeasuredLabel::MeasuredLabel(const QString& text, QWidget* parent)
    : QLabel(text, parent) {
    setWordWrap(true);
}

int MeasuredLabel::heightForWidth(int width) const {
    const Measure measure = measureAt(width);
    QHash<Measure, int>& remembered = heights();
    if (const auto known = remembered.constFind(measure); known != remembered.cend()) {
        return *known;
    }
    if (remembered.size() >= kMaxRemembered) {
        remembered.clear();
    }
    const int height = QLabel::heightForWidth(width);
    remembered.insert(measure, height);
    return height;
}

MeasuredLabel::Measure MeasuredLabel::measureAt(int width) const {
    // Follows the order of Measure's members; several are ints, so a swap would still compile.
    return {width,    text(),   font(),     contentsMargins(), frameWidth(),
            margin(), indent(), wordWrap(), textFormat()};
}

} // namespace cascalux::ui
