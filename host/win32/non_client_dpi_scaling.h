#pragma once

#include <windows.h>

namespace cascalux::win32 {

// Lets the system scale the window's title bar and frame with the monitor's DPI, when this
// Windows has EnableNonClientDpiScaling (Windows 10 1607 and later). Call it while the window
// handles its first message (WM_NCCREATE). Returns whether the function existed.
bool enableNonClientDpiScaling(HWND window);

} // namespace cascalux::win32
