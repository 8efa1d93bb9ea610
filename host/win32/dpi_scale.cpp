/*
 * Converts window rectangles from logical to physical pixels, using the DPI of the monitor nearest
 * the window's origin. The per-monitor query is looked up at run time, and the screen's DPI stands
 * in when it is missing or fails.
 */
#include "host/win32/dpi_scale.h"

#include "host/win32/system_library.h"

#include <windows.h>
// Needs the types of windows.h.
#include <shellscalingapi.h>

namespace cascalux::win32 {

namespace {

int scale(int value, unsigned dpi) {
    // Widened before multiplying so that the product cannot overflow an int. At 144 DPI 1280
    // becomes 1920; at 120 DPI 10 becomes 12, from 12.5.
    return static_cast<int>(static_cast<long long>(value) * dpi / kDefaultDpi);
}

// Windows before 8.1 have no per-monitor DPI: the screen's DPI holds for every monitor.
unsigned systemDpi() {
    HDC screen = GetDC(nullptr);
    if (screen == nullptr) {
        return kDefaultDpi;
    }
    const int dpi = GetDeviceCaps(screen, LOGPIXELSX);
    ReleaseDC(nullptr, screen);
    return dpi > 0 ? static_cast<unsigned>(dpi) : kDefaultDpi;
}

} // namespace

WindowGeometry scaleGeometry(const WindowGeometry& logical, unsigned dpi) {
    return {scale(logical.x, dpi), scale(logical.y, dpi), scale(logical.width, dpi),
            scale(logical.height, dpi)};
}

unsigned dpiOfMonitorNearest(int x, int y) {
    using GetDpiForMonitorFunction = HRESULT(WINAPI*)(HMONITOR, MONITOR_DPI_TYPE, UINT*, UINT*);
    // Must outlive the call through the pointer below, since its destructor releases the DLL.
    const SystemLibrary shcore("Shcore.dll");
    const auto getDpiForMonitor = shcore.function<GetDpiForMonitorFunction>("GetDpiForMonitor");
    HMONITOR monitor = MonitorFromPoint(POINT{x, y}, MONITOR_DEFAULTTONEAREST);
    UINT dpiX = 0;
    UINT dpiY = 0;
    if (getDpiForMonitor != nullptr && monitor != nullptr &&
        SUCCEEDED(getDpiForMonitor(monitor, MDT_EFFECTIVE_DPI, &dpiX, &dpiY)) && dpiX > 0) {
        return dpiX;
    }
    return systemDpi();
}

WindowGeometry scaleForMonitorNearestOrigin(const WindowGeometry& logical) {
    // The unscaled origin picks the monitor, because the scale is not known until then.
    return scaleGeometry(logical, dpiOfMonitorNearest(logical.x, logical.y));
}

} // namespace cascalux::win32
