#pragma once

#include <QStringList>

class QWidget;

namespace cascalux::app {

// Registers the app-side plug-ins, prepares the window and shows the home screen.
// Returns 0 on success.
int startApp(QWidget* window, const QStringList& arguments);

} // namespace cascalux::app
