#pragma once

#include <QString>

namespace cascalux::app {

// The terms and conditions of Cascalux as one block of text.
QString terminosText();

} // namespace cascalux::app
