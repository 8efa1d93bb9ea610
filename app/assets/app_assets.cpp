/*
 * Reads text embedded through Qt's resource system and finds the folder of the binary that this
 * code is linked into. For the folder, the address of a constant defined here goes to the
 * platform's loader, and the file name is cut off the module path it returns. A missing asset
 * throws, while a failed folder lookup gives an empty string that the caller has to check for.
 */
#include "app/assets/app_assets.h"

#include <QFile>
#include <QFileInfo>
#include <stdexcept>

#ifdef Q_OS_WIN
#include <array>
#include <windows.h>
#else
#include <dlfcn.h>
#endif

namespace cascalux::app {

namespace {

// Any address inside the module tells the system which module to name.
const char kModuleAnchor = 0;

QString directoryOf(const QString& modulePath) {
    return modulePath.isEmpty() ? QString() : QFileInfo(modulePath).absolutePath();
}

} // namespace

QString readAppAsset(const QString& path) {
    QFile file(QStringLiteral(":/") + path);
    if (!file.open(QIODevice::ReadOnly)) {
        throw std::runtime_error("app asset not found: " + path.toStdString());
    }
    return QString::fromUtf8(file.readAll());
}

#ifdef Q_OS_WIN

QString appModuleDirectory() {
    HMODULE module = nullptr;
    // UNCHANGED_REFCOUNT leaves the module's reference count alone, so no FreeLibrary is owed for
    // this handle.
    if (!GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS |
                                GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                            reinterpret_cast<LPCWSTR>(&kModuleAnchor), &module)) {
        return {};
    }
    std::array<wchar_t, 32768> path{};
    const DWORD length = GetModuleFileNameW(module, path.data(), static_cast<DWORD>(path.size()));
    // A length equal to the buffer size means the path was cut short, so it counts as a failure
    // like 0.
    if (length == 0 || length >= path.size()) {
        return {};
    }
    return directoryOf(QString::fromWCharArray(path.data(), static_cast<qsizetype>(length)));
}

#else

QString appModuleDirectory() {
    Dl_info info{};
    if (dladdr(&kModuleAnchor, &info) == 0 || info.dli_fname == nullptr) {
        return {};
    }
    return directoryOf(QFile::decodeName(info.dli_fname));
}

#endif

} // namespace cascalux::app
