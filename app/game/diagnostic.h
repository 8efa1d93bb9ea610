#pragma once

#include <QString>
#include <exception>

namespace cascalux::game {

// Writes one diagnostic line to standard output. Never shown to the player; never given a
// wallet secret.
void diagnostic(const QString& line);

// The text of a caught failure: what() of a std::exception, a fixed text for anything else.
QString failureText(const std::exception_ptr& failure);

} // namespace cascalux::game
