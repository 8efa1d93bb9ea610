#pragma once

// Windows only: what the program does around Qt with the Win32 half in host/win32.

#include "host/win32/com_apartment.h"
#include "host/win32/console_attachment.h"

#include <QAbstractNativeEventFilter>
#include <QStringList>

class QWidget;

namespace cascalux::host {

// Construct it first thing in main, before QApplication, and keep it until main returns:
//  - the console: the prompt's when started from one, a new one under a debugger, else none;
//  - COM for the UI thread, as a single-threaded apartment (Qt's own OleInitialize agrees);
//  - the app's arguments, split from the process command line by the Windows rules;
//  - the window's first rectangle in physical pixels for the monitor it opens on, the program
//    icon, and the title bar following the user's light or dark app theme, also when the
//    theme changes while the program runs.
// Qt itself covers the rest that a plain Win32 host would do by hand: with the manifest's
// per-monitor DPI awareness (version 2), the system scales the title bar and frame, and Qt
// moves and resizes the window to the suggested rectangle on WM_DPICHANGED.
class WindowsIntegration : public QAbstractNativeEventFilter {
public:
    // Every argument after the program path, in order (one that was not valid UTF-16 is empty).
    static QStringList arguments();

    // Gives the still hidden top-level window its native window, first rectangle, icon and
    // title-bar theme, and follows theme changes from now on. Needs the QApplication.
    void prepareWindow(QWidget& window);

    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr* result) override;

private:
    // In this order: the console comes before COM and before anything writes to it.
    win32::ConsoleOrigin console_ = win32::attachConsole();
    win32::ComApartment com_;
    void* window_ = nullptr; // the native window (HWND) whose title bar follows the theme
};

} // namespace cascalux::host
