/*
 * Splits a UTF-16 command line and converts each argument after the program path on its own, so
 * one that fails becomes an empty entry and the later ones keep their positions.
 */
#include "host/win32/command_line.h"

#include <windows.h>
// Needs the types of windows.h.
#include <shellapi.h>

namespace cascalux::win32 {

std::vector<std::string> commandLineArguments(std::wstring_view commandLine) {
    // CommandLineToArgvW needs a terminated text and answers the program path alone for an
    // empty one.
    const std::wstring terminated(commandLine);
    int count = 0;
    LPWSTR* arguments = CommandLineToArgvW(terminated.c_str(), &count);
    if (arguments == nullptr) {
        return {};
    }
    std::vector<std::string> utf8;
    // Index 0 is the program path: app.exe a "b c" counts 3 and yields a and b c.
    for (int index = 1; index < count; ++index) {
        utf8.push_back(toUtf8(arguments[index]));
    }
    LocalFree(arguments);
    return utf8;
}

std::vector<std::string> processArguments() {
    return commandLineArguments(GetCommandLineW());
}

std::string toUtf8(std::wstring_view text) {
    if (text.empty()) {
        return {};
    }
    const int length = static_cast<int>(text.size());
    // This first call only measures. The explicit length keeps a terminating zero out of the size,
    // and a lone surrogate makes it 0.
    const int size = WideCharToMultiByte(CP_UTF8, WC_ERR_INVALID_CHARS, text.data(), length,
                                         nullptr, 0, nullptr, nullptr);
    if (size <= 0) {
        return {};
    }
    std::string utf8(static_cast<size_t>(size), '\0');
    WideCharToMultiByte(CP_UTF8, WC_ERR_INVALID_CHARS, text.data(), length, utf8.data(), size,
                        nullptr, nullptr);
    return utf8;
}

} // namespace cascalux::win32
