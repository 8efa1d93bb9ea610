// The program Cascalux: creates the application and its one window (hidden until the app
// shows it), loads the app library from the folder "data" and runs until the window closes.

#include "host/app_library.h"

#include <QApplication>
#include <QWidget>

#ifdef Q_OS_WIN
#include "host/windows_integration.h"
#endif

int main(int argc, char* argv[]) {
#ifdef Q_OS_WIN
    cascalux::host::WindowsIntegration windows; // console and COM before anything else
#endif
    QApplication application(argc, argv);
    QApplication::setQuitOnLastWindowClosed(true);

#ifdef Q_OS_WIN
    const QStringList arguments = cascalux::host::WindowsIntegration::arguments();
#else
    QStringList arguments = QApplication::arguments();
    arguments.removeFirst(); // the program path is not the app's business
#endif

    QWidget window;
    window.setWindowTitle(QStringLiteral("Cascalux"));
#ifdef Q_OS_WIN
    windows.prepareWindow(window);
#endif
    const int started = cascalux::host::runAppLibrary(
        cascalux::host::appLibraryPath(QApplication::applicationDirPath()), &window, arguments);
    if (started != 0) {
        return started;
    }
    return QApplication::exec();
}
