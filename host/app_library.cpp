/*
 * Finds the app library beside the program, loads it at run time and hands control to its entry
 * point through one context struct holding the window and the UTF-8 arguments. A failed load or
 * symbol lookup ends the run with 1 before the entry point is called.
 */
#include "host/app_library.h"

#include "app/main/app_entry.h"

#include <QDir>
#include <QLibrary>

#include <cstdio>
#include <vector>

namespace cascalux::host {

namespace {

void reportFailure(const QString& line) {
    std::fprintf(stderr, "%s\n", line.toLocal8Bit().constData());
    std::fflush(stderr);
}

} // namespace

QString appLibraryPath(const QString& programDirectory) {
#ifdef Q_OS_WIN
    return QDir(programDirectory).filePath(QStringLiteral("data/app.dll"));
#else
    return QDir(programDirectory).filePath(QStringLiteral("data/app.so"));
#endif
}

int runAppLibrary(const QString& libraryPath, QWidget* window, const QStringList& arguments) {
    // The library stays loaded until the process ends: the app's code runs for as long as
    // the window lives.
    auto* library = new QLibrary(libraryPath);
    if (!library->load()) {
        reportFailure(QStringLiteral("Failed to load the app library: %1").arg(library->errorString()));
        return 1;
    }
    auto entry = reinterpret_cast<CascaluxAppMainFunction>(library->resolve(kCascaluxAppMainSymbol));
    if (entry == nullptr) {
        reportFailure(QStringLiteral("The app library has no entry point %1")
                          .arg(QString::fromLatin1(kCascaluxAppMainSymbol)));
        return 1;
    }
    // The argument array below holds pointers into these byte arrays, so they stay in this scope
    // until the entry point returns.
    std::vector<QByteArray> utf8;
    utf8.reserve(static_cast<size_t>(arguments.size()));
    for (const QString& argument : arguments) {
        utf8.push_back(argument.toUtf8());
    }
    std::vector<const char*> argv;
    for (const QByteArray& argument : utf8) {
        argv.push_back(argument.constData());
    }
    // The count bounds the array, which has no closing null pointer: two arguments give 2 and two
    // pointers. The context and its texts end with this call, so the entry point must copy what it
    // keeps.
    const CascaluxHostContext context{window, static_cast<int>(argv.size()), argv.data()};
    return entry(&context);
}

} // namespace cascalux::host
