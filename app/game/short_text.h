#pragma once

#include <QString>

namespace cascalux::game {

// The shortened form of a long hexadecimal text (an address, a hash): from 11 characters on,
// the first 6, "..." and the last 4; a shorter text whole.
QString shortText(const QString& text);

} // namespace cascalux::game
