/*
 * Applies the rectangle that arrives with a DPI change.
 */
#include "host/win32/suggested_rect.h"

namespace cascalux::win32 {

void moveToSuggestedRect(HWND window, LPARAM dpiChangedLParam) {
    const auto* suggested = reinterpret_cast<const RECT*>(dpiChangedLParam);
    // RECT stores edges, so the size is a difference: left 100 and right 900 give width 800.
    SetWindowPos(window, nullptr, suggested->left, suggested->top,
                 suggested->right - suggested->left, suggested->bottom - suggested->top,
                 SWP_NOZORDER | SWP_NOACTIVATE);
}

} // namespace cascalux::win32
