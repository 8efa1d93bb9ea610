#pragma once

#include <QString>

class QProgressBar;

namespace cascalux::ui {

// A progress bar in the app's colours (yellow frame, green fill, white percentage) from 0 to
// steps, named objectName.
QProgressBar* progressBar(const QString& objectName, int steps);

} // namespace cascalux::ui
