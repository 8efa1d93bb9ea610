#include "host/win32/console_attachment.h"

#include <cstdio>
#include <io.h>
#include <iostream>
#include <windows.h>

namespace cascalux::win32 {

namespace {

bool hasHandle(FILE* stream) {
    const int descriptor = _fileno(stream);
    if (descriptor < 0) {
        return false;
    }
    // -2 marks a descriptor that a GUI program was started without.
    const intptr_t handle = _get_osfhandle(descriptor);
    return handle != -1 && handle != -2;
}

// Reopens a standard stream on the console output device; a stream that cannot be reopened
// gets a copy of standard output's descriptor instead.
void reopenOnConsole(FILE* stream) {
    FILE* reopened = nullptr;
    if (freopen_s(&reopened, "CONOUT$", "w", stream) == 0 && reopened != nullptr) {
        return;
    }
    const int output = _fileno(stdout);
    const int target = _fileno(stream);
    if (stream != stdout && output >= 0 && target >= 0) {
        _dup2(output, target);
    }
}

// Output written before the console existed may have left the C++ streams failed.
void resyncStreams() {
    std::ios::sync_with_stdio(true);
    for (std::ostream* stream : {&std::cout, &std::cerr, &std::clog}) {
        stream->clear();
    }
    for (std::wostream* stream : {&std::wcout, &std::wcerr, &std::wclog}) {
        stream->clear();
    }
}

} // namespace

ConsoleOrigin attachConsole() {
    if (AttachConsole(ATTACH_PARENT_PROCESS)) {
        // Output redirected by the prompt (to a file or a pipe) stays where it was sent.
        for (FILE* stream : {stdout, stderr}) {
            if (!hasHandle(stream)) {
                reopenOnConsole(stream);
            }
        }
        resyncStreams();
        return ConsoleOrigin::Parent;
    }
    if (IsDebuggerPresent() && AllocConsole()) {
        reopenOnConsole(stdout);
        reopenOnConsole(stderr);
        resyncStreams();
        return ConsoleOrigin::Allocated;
    }
    return ConsoleOrigin::None;
}

} // namespace cascalux::win32
