#pragma once

#include <optional>
#include <windows.h>

namespace cascalux::win32 {

// Where Windows keeps the user's app theme choice (HKEY_CURRENT_USER).
inline constexpr const wchar_t* kPersonalizeKey =
    L"Software\\Microsoft\\Windows\\CurrentVersion\\Themes\\Personalize";
inline constexpr const wchar_t* kAppsUseLightThemeValue = L"AppsUseLightTheme";

// The title bar for a value of "AppsUseLightTheme": dark for 0, light for anything else, and
// no choice at all when the value could not be read (the system default stays).
std::optional<bool> darkTitleBarFor(std::optional<DWORD> appsUseLightTheme);

// The current user's "AppsUseLightTheme", or nothing when it cannot be read.
std::optional<DWORD> readAppsUseLightTheme();

// Sets the window's dark-mode title bar attribute from the current value; answers whether the
// bar was made dark, or nothing when the value could not be read and the window was left as is.
std::optional<bool> applyTitleBarTheme(HWND window);

} // namespace cascalux::win32
