#pragma once

#include <QString>
#include <QStringList>

class QWidget;

namespace cascalux::host {

// Loads the app library and runs its entry point with the window and the arguments.
// On failure writes one line to standard error and returns 1; otherwise returns what the
// entry point returned.
int runAppLibrary(const QString& libraryPath, QWidget* window, const QStringList& arguments);

// Where the app library lies: the folder "data" next to the program.
QString appLibraryPath(const QString& programDirectory);

} // namespace cascalux::host
