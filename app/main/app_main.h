#pragma once

#include "app/ui/window_options.h"

#include <QStringList>
#include <qcoro/qcorotask.h>

class QWidget;

namespace cascalux::app {

// Registers the app-side plug-ins, then runs appMain. Returns 0 when the start succeeded;
// a start-up failure is written to standard error and ends the program with 1.
int startApp(QWidget* window, const QStringList& arguments);

// The app's start-up sequence on the host's window: toolkit, window service, the window
// options (applied once the window is ready, not awaited), then the screen tree.
QCoro::Task<> appMain(QWidget* window);

// What the window becomes once it is ready: 450 x 750, at least 380 x 500, "Cascalux 2.5".
ui::WindowOptions windowOptions();

} // namespace cascalux::app
