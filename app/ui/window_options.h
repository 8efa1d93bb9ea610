#pragma once

#include <QSize>
#include <QString>

namespace cascalux::ui {

// What the window becomes once it is ready to be shown.
struct WindowOptions {
    QSize size;
    QSize minimumSize;
    QString title;
};

} // namespace cascalux::ui
