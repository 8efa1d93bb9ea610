// Where the program's diagnostic output goes: to the command prompt that started it, to a
// console of its own under a debugger, nowhere when started from the desktop. Each case runs
// the console probe (a GUI program like Cascalux) in the matching setting.

#include "tests/host/win32/check_list.h"
#include "tests/host/win32/child_process.h"

#include <string>
#include <windows.h>

using cascalux::win32::test::CheckList;
using cascalux::win32::test::runChild;

namespace {

struct ConsoleCase {
    const char* name;
    const wchar_t* roles;
    DWORD creationFlags;
    DWORD expectedExitCode;
};

// Probe exit codes: 10 x origin (0 none, 1 parent, 2 allocated) + 1 when the app's own
// console shows its lines + 100 when the prompt's console shows them.
const ConsoleCase kConsoleCases[] = {
    // A GUI program started from a prompt: its lines land on the prompt. Whether it attaches
    // or the system hands it the console, both the app and the prompt see them.
    {"started from a command prompt", L"prompt", DETACHED_PROCESS, 101},
    // Without the console handed over, it attaches to its parent's.
    {"attached to the prompt's console", L"prompt app-detached", DETACHED_PROCESS, 10},
    {"started from the desktop: no console", L"desktop", DETACHED_PROCESS, 0},
    {"under a debugger: a console of its own with the lines", L"desktop app-debugged",
     DETACHED_PROCESS, 21},
};

std::wstring probePath() {
    wchar_t path[MAX_PATH];
    std::wstring own(path, GetModuleFileNameW(nullptr, path, MAX_PATH));
    return own.substr(0, own.find_last_of(L'\\') + 1) + L"console_probe.exe";
}

void testConsoles(CheckList& checks) {
    for (const ConsoleCase& test : kConsoleCases) {
        const auto probe =
            runChild(L"\"" + probePath() + L"\" " + test.roles, test.creationFlags, false);
        checks.expect(probe.started && probe.exitCode == test.expectedExitCode,
                      std::string(test.name) + ": probe answered " +
                          std::to_string(probe.exitCode) + ", expected " +
                          std::to_string(test.expectedExitCode));
    }
}

} // namespace

int main() {
    CheckList checks;
    testConsoles(checks);
    return checks.finish();
}
