#pragma once

#include <QList>
#include <QPoint>
#include <QRect>
#include <QSize>

namespace cascalux::ui {

// One display as the screen-information service reports it.
struct DisplayArea {
    QRect geometry;  // position and size on the virtual desktop
    QRect available; // without task bars; empty when the display reports none
};

// Where a window of this size goes: centred on the available area of the display under the
// pointer (the primary display when the pointer is on none; the display's full geometry when
// it reports no available area). Returns the window's top-left corner.
QPoint centredWindowPosition(const QList<DisplayArea>& displays, const DisplayArea& primary,
                             QPoint pointer, QSize windowSize);

} // namespace cascalux::ui
