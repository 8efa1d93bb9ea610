#pragma once

#include <windows.h>

namespace cascalux::win32 {

// On WM_DPICHANGED: moves and resizes the window to the rectangle the system suggests (the
// message's lParam), keeping its z-order and activation.
void moveToSuggestedRect(HWND window, LPARAM dpiChangedLParam);

} // namespace cascalux::win32
