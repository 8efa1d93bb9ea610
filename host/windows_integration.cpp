/*
 * Connects the Qt window to the Win32 helpers: it sets up the native window once, then listens to
 * native messages to reapply the title bar theme. The window handle stored during setup is what
 * the filter later compares messages with.
 */
#include "host/windows_integration.h"

#include "host/win32/command_line.h"
#include "host/win32/dpi_scale.h"
#include "host/win32/program_icon.h"
#include "host/win32/title_bar_theme.h"

#include <QCoreApplication>
#include <QWidget>
#include <windows.h>

namespace cascalux::host {

namespace {

// Where and how large the window first opens, in logical pixels; the app sizes and centres it
// before showing it.
constexpr win32::WindowGeometry kFirstWindow{10, 10, 1280, 720};

} // namespace

QStringList WindowsIntegration::arguments() {
    QStringList arguments;
    for (const std::string& argument : win32::processArguments()) {
        arguments.append(QString::fromStdString(argument));
    }
    return arguments;
}

void WindowsIntegration::prepareWindow(QWidget& window) {
    // Asking for the id creates the native window if there is none yet, which the calls below
    // need.
    auto handle = reinterpret_cast<HWND>(window.winId());
    const win32::WindowGeometry physical = win32::scaleForMonitorNearestOrigin(kFirstWindow);
    SetWindowPos(handle, nullptr, physical.x, physical.y, physical.width, physical.height,
                 SWP_NOZORDER | SWP_NOACTIVATE);
    win32::applyProgramIcon(handle);
    win32::applyTitleBarTheme(handle);
    // Stored before the filter is installed, so the filter has a handle to match from its first
    // message.
    window_ = handle;
    QCoreApplication::instance()->installNativeEventFilter(this);
}

bool WindowsIntegration::nativeEventFilter(const QByteArray& eventType, void* message, qintptr*) {
    // For this event type the message is a MSG, which the cast below relies on.
    if (eventType != "windows_generic_MSG") {
        return false;
    }
    const auto* msg = static_cast<const MSG*>(message);
    if (msg->message == WM_DWMCOLORIZATIONCOLORCHANGED && msg->hwnd == window_) {
        win32::applyTitleBarTheme(msg->hwnd);
    }
    return false; // Qt handles every message as well
}

} // namespace cascalux::host
