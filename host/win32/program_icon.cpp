/*
 * Loads the icon resource at the system's large and small sizes and hands both to the window.
 */
#include "host/win32/program_icon.h"

namespace cascalux::win32 {

namespace {

// Shared icons live as long as the program: nothing to destroy.
HICON programIcon(int metricWidth, int metricHeight) {
    return static_cast<HICON>(
        LoadImageW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(kProgramIconId), IMAGE_ICON,
                   GetSystemMetrics(metricWidth), GetSystemMetrics(metricHeight), LR_SHARED));
}

} // namespace

bool applyProgramIcon(HWND window) {
    HICON largeIcon = programIcon(SM_CXICON, SM_CYICON);
    HICON smallIcon = programIcon(SM_CXSMICON, SM_CYSMICON);
    // Both are checked before either is sent, so a failure never leaves the window with one new
    // icon and one old.
    if (largeIcon == nullptr || smallIcon == nullptr) {
        return false;
    }
    SendMessageW(window, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(largeIcon));
    SendMessageW(window, WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(smallIcon));
    return true;
}

} // namespace cascalux::win32
