/*
 * Computes a centred window position from plain rectangles, without asking the system for
 * anything. Where displays overlap, the first in the list that contains the pointer wins.
 */
#include "app/ui/window_placement.h"

namespace cascalux::ui {

namespace {

const DisplayArea& displayUnder(const QList<DisplayArea>& displays, const DisplayArea& primary,
                                QPoint pointer) {
    for (const DisplayArea& display : displays) {
        if (display.geometry.contains(pointer)) {
            return display;
        }
    }
    return primary;
}

} // namespace

QPoint centredWindowPosition(const QList<DisplayArea>& displays, const DisplayArea& primary,
                             QPoint pointer, QSize windowSize) {
    const DisplayArea& display = displayUnder(displays, primary, pointer);
    const QRect area = display.available.isEmpty() ? display.geometry : display.available;
    // For an area of 1920 x 1040 at (0, 0) and a window of 450 x 750, (960, 520) less (225, 375)
    // gives (735, 145).
    const QPoint centre = area.topLeft() + QPoint(area.width() / 2, area.height() / 2);
    return centre - QPoint(windowSize.width() / 2, windowSize.height() / 2);
}

} // namespace cascalux::ui
