// The program Cascalux: creates the application and its one window (hidden until the app
// shows it), loads the app library from the folder "data" and runs until the window closes.

#include "host/app_library.h"

#include <QApplication>
#include <QWidget>

int main(int argc, char* argv[]) {
    QApplication application(argc, argv);
    QApplication::setQuitOnLastWindowClosed(true);

    QStringList arguments = QApplication::arguments();
    arguments.removeFirst(); // the program path is not the app's business

    QWidget window;
    window.setWindowTitle(QStringLiteral("Cascalux"));
    const int started = cascalux::host::runAppLibrary(
        cascalux::host::appLibraryPath(QApplication::applicationDirPath()), &window, arguments);
    if (started != 0) {
        return started;
    }
    return QApplication::exec();
}
