#include "app/screens/canastas/canastas_grid.h"

#include "app/game/game_constants.h"
#include "app/screens/canastas/canasta_cell.h"

namespace cascalux::canastas {

namespace {

constexpr int kColumns = 4;
constexpr int kSpacing = 10;
// Width to height of a cell.
constexpr double kAspect = 0.85;
constexpr int kHintWidth = 400;

int rowCount(qsizetype cells) {
    return static_cast<int>((cells + kColumns - 1) / kColumns);
}

int cellWidth(int width) {
    return qMax(0, (width - (kColumns - 1) * kSpacing) / kColumns);
}

int cellHeight(int width) {
    return static_cast<int>(cellWidth(width) / kAspect);
}

} // namespace

CanastasGrid::CanastasGrid(QWidget* parent)
    : QWidget(parent) {
    setObjectName(QStringLiteral("canastasGrid"));
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    for (int canasta = game::kFirstCanasta; canasta <= game::kLastCanasta; ++canasta) {
        auto* cell = new CanastaCell(canasta, this);
        connect(cell, &CanastaCell::clicked, this, [this, canasta] { emit tapped(canasta); });
        cells_.append(cell);
    }
}

void CanastasGrid::render(const std::function<qint64(int canasta)>& participantes) {
    for (CanastaCell* cell : cells_) {
        cell->setParticipantes(participantes(cell->canasta()));
    }
}

CanastaCell* CanastasGrid::cell(int canasta) const {
    return cells_.value(canasta - game::kFirstCanasta);
}

int CanastasGrid::heightForWidth(int width) const {
    const int rows = rowCount(cells_.size());
    return rows * cellHeight(width) + (rows - 1) * kSpacing;
}

QSize CanastasGrid::sizeHint() const {
    return {kHintWidth, heightForWidth(kHintWidth)};
}

void CanastasGrid::resizeEvent(QResizeEvent* /*event*/) {
    // The page's layout sizes the grid from its size hint; once the real width is known, the
    // grid asks for the height that width needs, so the last row is never cut.
    setMinimumHeight(heightForWidth(width()));
    const int w = cellWidth(width());
    const int h = cellHeight(width());
    for (int i = 0; i < cells_.size(); ++i) {
        cells_.at(i)->setGeometry((i % kColumns) * (w + kSpacing), (i / kColumns) * (h + kSpacing),
                                  w, h);
    }
}

} // namespace cascalux::canastas
