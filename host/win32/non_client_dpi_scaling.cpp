/*
 * Looks the function up at run time, so the program still starts on a Windows without it.
 */
#include "host/win32/non_client_dpi_scaling.h"

#include "host/win32/system_library.h"

namespace cascalux::win32 {

bool enableNonClientDpiScaling(HWND window) {
    using EnableNonClientDpiScalingFunction = BOOL(WINAPI*)(HWND);
    const SystemLibrary user32("User32.dll");
    const auto enable =
        user32.function<EnableNonClientDpiScalingFunction>("EnableNonClientDpiScaling");
    if (enable == nullptr) {
        return false;
    }
    // The result is dropped: true reports only that the function exists.
    enable(window);
    return true;
}

} // namespace cascalux::win32
