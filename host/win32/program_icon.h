#pragma once

#include <windows.h>

namespace cascalux::win32 {

// The program's icon: icon group 101 of its resources.
inline constexpr int kProgramIconId = 101;

// Gives the window the program's icon for its title bar (small) and the task switcher (large).
// Returns false when the program carries no icon 101; the window keeps the one it had.
bool applyProgramIcon(HWND window);

} // namespace cascalux::win32
