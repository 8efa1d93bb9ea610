#pragma once

namespace cascalux::win32 {

// A window's position and size, in logical or in physical pixels.
struct WindowGeometry {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;

    friend bool operator==(const WindowGeometry&, const WindowGeometry&) = default;
};

inline constexpr unsigned kDefaultDpi = 96;

// Logical to physical pixels at this DPI: every value times DPI / 96, truncated.
WindowGeometry scaleGeometry(const WindowGeometry& logical, unsigned dpi);

// The DPI of the monitor nearest this point (the system DPI where monitors have none).
unsigned dpiOfMonitorNearest(int x, int y);

// The physical geometry of a window given in logical pixels, scaled for the monitor nearest
// its origin.
WindowGeometry scaleForMonitorNearestOrigin(const WindowGeometry& logical);

} // namespace cascalux::win32
