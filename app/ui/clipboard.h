#pragma once

#include <QString>

namespace cascalux::ui {

// Puts the text on the system clipboard.
void copyToClipboard(const QString& text);

} // namespace cascalux::ui
