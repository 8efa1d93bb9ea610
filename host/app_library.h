#pragma once

#include <QString>
#include <QStringList>
#include <future>

class QLibrary;
class QWidget;

namespace cascalux::host {

// The app library, loaded on a thread of its own from the moment this is made: the loader's
// work (the library, everything it links, and on Linux the font configuration its first text
// needs) overlaps the application's connection to the display instead of following it.
class AppLibraryLoad {
public:
    explicit AppLibraryLoad(const QString& libraryPath);
    ~AppLibraryLoad();
    AppLibraryLoad(const AppLibraryLoad&) = delete;
    AppLibraryLoad& operator=(const AppLibraryLoad&) = delete;

    // Waits for the load; false when it failed (errorString() says why).
    bool wait();
    QLibrary& library() { return *library_; }
    QString errorString() const;

private:
    // Stays loaded until the process ends: the app's code runs for as long as the window lives.
    QLibrary* library_;
    std::future<bool> loaded_;
};

// Runs the loaded app library's entry point with the window and the arguments.
// On failure writes one line to standard error and returns 1; otherwise returns what the
// entry point returned.
int runAppLibrary(AppLibraryLoad& load, QWidget* window, const QStringList& arguments);

// Where the app library lies: the folder "data" next to the program.
QString appLibraryPath(const QString& programDirectory);

// The folder of the running program, known before the application object exists.
QString programDirectory();

} // namespace cascalux::host
