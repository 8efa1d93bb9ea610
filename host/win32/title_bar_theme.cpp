/*
 * Reads the user's app theme from the registry, turns it into a dark or light choice and sets that
 * on the window. A value that cannot be read stays empty through every step, so the window is not
 * touched.
 */
#include "host/win32/title_bar_theme.h"

#include <dwmapi.h>

namespace cascalux::win32 {

namespace {

// DWMWA_USE_IMMERSIVE_DARK_MODE, named in the Windows SDK only from Windows 11 on.
constexpr DWORD kUseImmersiveDarkMode = 20;

} // namespace

std::optional<bool> darkTitleBarFor(std::optional<DWORD> appsUseLightTheme) {
    if (!appsUseLightTheme) {
        return std::nullopt;
    }
    return *appsUseLightTheme == 0;
}

std::optional<DWORD> readAppsUseLightTheme() {
    DWORD value = 0;
    DWORD size = sizeof(value);
    // The type flag makes a value that is not a DWORD fail like a missing one.
    const LSTATUS status = RegGetValueW(HKEY_CURRENT_USER, kPersonalizeKey, kAppsUseLightThemeValue,
                                        RRF_RT_REG_DWORD, nullptr, &value, &size);
    if (status != ERROR_SUCCESS) {
        return std::nullopt;
    }
    return value;
}

std::optional<bool> applyTitleBarTheme(HWND window) {
    const std::optional<bool> dark = darkTitleBarFor(readAppsUseLightTheme());
    if (dark) {
        // The attribute is read as a four-byte BOOL, so a C++ bool would have the wrong size.
        const BOOL enable = *dark ? TRUE : FALSE;
        DwmSetWindowAttribute(window, kUseImmersiveDarkMode, &enable, sizeof(enable));
    }
    return dark;
}

} // namespace cascalux::win32
