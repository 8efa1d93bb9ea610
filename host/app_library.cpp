#include "host/app_library.h"

#include "app/main/app_entry.h"

#include <QDir>
#include <QFileInfo>
#include <QLibrary>
#include <array>
#include <cstdio>
#include <vector>

#ifdef Q_OS_WIN
#include <windows.h>
#endif
#ifdef CASCALUX_HOST_FONTCONFIG
#include <fontconfig/fontconfig.h>
#endif

namespace cascalux::host {

namespace {

void reportFailure(const QString& line) {
    std::fprintf(stderr, "%s\n", line.toLocal8Bit().constData());
    std::fflush(stderr);
}

bool loadOffThread(QLibrary* library) {
    const bool loaded = library->load();
#ifdef CASCALUX_HOST_FONTCONFIG
    // Thread-safe: the application's font database finds the configuration already read.
    FcInit();
#endif
    return loaded;
}

} // namespace

AppLibraryLoad::AppLibraryLoad(const QString& libraryPath)
    : library_(new QLibrary(libraryPath))
    , loaded_(std::async(std::launch::async, loadOffThread, library_)) {
}

AppLibraryLoad::~AppLibraryLoad() {
    if (loaded_.valid()) {
        loaded_.wait();
    }
}

bool AppLibraryLoad::wait() {
    return loaded_.valid() ? loaded_.get() : library_->isLoaded();
}

QString AppLibraryLoad::errorString() const {
    return library_->errorString();
}

QString appLibraryPath(const QString& programDirectory) {
#ifdef Q_OS_WIN
    return QDir(programDirectory).filePath(QStringLiteral("data/app.dll"));
#else
    return QDir(programDirectory).filePath(QStringLiteral("data/app.so"));
#endif
}

QString programDirectory() {
#ifdef Q_OS_WIN
    std::array<wchar_t, 32768> path{};
    const DWORD length = GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
    if (length == 0 || length >= path.size()) {
        return {};
    }
    return QFileInfo(QString::fromWCharArray(path.data(), static_cast<qsizetype>(length)))
        .absolutePath();
#else
    // Where the kernel found the program, links resolved, as Qt itself reads it.
    const QString program = QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath();
    return program.isEmpty() ? QString() : QFileInfo(program).absolutePath();
#endif
}

int runAppLibrary(AppLibraryLoad& load, QWidget* window, const QStringList& arguments) {
    if (!load.wait()) {
        reportFailure(QStringLiteral("Failed to load the app library: %1").arg(load.errorString()));
        return 1;
    }
    auto entry =
        reinterpret_cast<CascaluxAppMainFunction>(load.library().resolve(kCascaluxAppMainSymbol));
    if (entry == nullptr) {
        reportFailure(QStringLiteral("The app library has no entry point %1")
                          .arg(QString::fromLatin1(kCascaluxAppMainSymbol)));
        return 1;
    }
    std::vector<QByteArray> utf8;
    utf8.reserve(static_cast<size_t>(arguments.size()));
    for (const QString& argument : arguments) {
        utf8.push_back(argument.toUtf8());
    }
    std::vector<const char*> argv;
    for (const QByteArray& argument : utf8) {
        argv.push_back(argument.constData());
    }
    const CascaluxHostContext context{window, static_cast<int>(argv.size()), argv.data()};
    return entry(&context);
}

} // namespace cascalux::host
