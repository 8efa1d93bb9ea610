// A GUI program like Cascalux, started by the console test in three roles:
//   app       attaches its console as the program does, writes two lines, and answers with
//             its exit code: 10 x the console origin, plus 1 when its console shows the lines;
//   prompt    a command prompt: opens a console of its own, starts "app" as a prompt would
//             ("app-detached": as one started with no console at all) and answers the app's
//             code, plus 100 when its own console shows the app's lines;
//   desktop   started without any console, like the Windows shell does: starts "app"
//             ("app-debugged": under this process as its debugger) and answers the app's code.

#include "host/win32/console_attachment.h"
#include "tests/host/win32/child_process.h"

#include <iostream>
#include <string>
#include <windows.h>

using cascalux::win32::attachConsole;
using cascalux::win32::test::quotedProgramPath;
using cascalux::win32::test::runChild;

namespace {

constexpr const wchar_t* kOutputLine = L"Hola desde el nido";
constexpr const wchar_t* kErrorLine = L"Aviso del nido";
constexpr DWORD kProbeFailed = 99;

// The text on this process's console screen, or nothing when it has no console.
std::wstring consoleText() {
    HANDLE screen =
        CreateFileW(L"CONOUT$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                    nullptr, OPEN_EXISTING, 0, nullptr);
    if (screen == INVALID_HANDLE_VALUE) {
        return {};
    }
    std::wstring text;
    CONSOLE_SCREEN_BUFFER_INFO info{};
    if (GetConsoleScreenBufferInfo(screen, &info)) {
        const DWORD cells = static_cast<DWORD>(info.dwSize.X) * (info.dwCursorPosition.Y + 1);
        text.resize(cells);
        DWORD read = 0;
        ReadConsoleOutputCharacterW(screen, text.data(), cells, COORD{0, 0}, &read);
        text.resize(read);
    }
    CloseHandle(screen);
    return text;
}

bool consoleShowsAppLines() {
    const std::wstring text = consoleText();
    return text.find(kOutputLine) != std::wstring::npos &&
           text.find(kErrorLine) != std::wstring::npos;
}

DWORD runApp() {
    const auto origin = attachConsole();
    std::wcout << kOutputLine << std::endl;
    std::wcerr << kErrorLine << std::endl;
    return 10 * static_cast<DWORD>(origin) + (consoleShowsAppLines() ? 1 : 0);
}

DWORD runPrompt(bool detached) {
    if (!AllocConsole()) {
        return kProbeFailed;
    }
    const auto app =
        runChild(quotedProgramPath() + L" app", detached ? DETACHED_PROCESS : 0, false);
    if (!app.started) {
        return kProbeFailed;
    }
    return app.exitCode + (consoleShowsAppLines() ? 100 : 0);
}

// Follows the app as its debugger until it ends; answers its exit code.
DWORD debugApp() {
    // Standard handles to the null device: the C runtime of this build can reopen a stream on
    // the console only when it had a descriptor to begin with.
    SECURITY_ATTRIBUTES inheritable{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
    HANDLE null = CreateFileW(L"NUL", GENERIC_READ | GENERIC_WRITE, 0, &inheritable, OPEN_EXISTING,
                              0, nullptr);
    STARTUPINFOW startup{};
    startup.cb = sizeof(startup);
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = startup.hStdOutput = startup.hStdError = null;
    std::wstring commandLine = quotedProgramPath() + L" app";
    PROCESS_INFORMATION process{};
    if (!CreateProcessW(nullptr, commandLine.data(), nullptr, nullptr, TRUE,
                        DEBUG_ONLY_THIS_PROCESS, nullptr, nullptr, &startup, &process)) {
        return kProbeFailed;
    }
    CloseHandle(null);
    DWORD exitCode = kProbeFailed;
    DEBUG_EVENT event{};
    while (WaitForDebugEvent(&event, 30000)) {
        DWORD continueStatus = DBG_CONTINUE;
        if (event.dwDebugEventCode == CREATE_PROCESS_DEBUG_EVENT) {
            CloseHandle(event.u.CreateProcessInfo.hFile);
        } else if (event.dwDebugEventCode == LOAD_DLL_DEBUG_EVENT) {
            CloseHandle(event.u.LoadDll.hFile);
        } else if (event.dwDebugEventCode == EXCEPTION_DEBUG_EVENT &&
                   event.u.Exception.ExceptionRecord.ExceptionCode != EXCEPTION_BREAKPOINT) {
            continueStatus = DBG_EXCEPTION_NOT_HANDLED;
        }
        const bool ended = event.dwDebugEventCode == EXIT_PROCESS_DEBUG_EVENT;
        if (ended) {
            exitCode = event.u.ExitProcess.dwExitCode;
        }
        ContinueDebugEvent(event.dwProcessId, event.dwThreadId, continueStatus);
        if (ended) {
            break;
        }
    }
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    return exitCode;
}

DWORD runDesktop(bool debugged) {
    if (debugged) {
        return debugApp();
    }
    const auto app = runChild(quotedProgramPath() + L" app", 0, false);
    return app.started ? app.exitCode : kProbeFailed;
}

} // namespace

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR commandLine, int) {
    const std::wstring role = commandLine;
    if (role == L"app") {
        return static_cast<int>(runApp());
    }
    if (role == L"prompt" || role == L"prompt app-detached") {
        return static_cast<int>(runPrompt(role != L"prompt"));
    }
    if (role == L"desktop" || role == L"desktop app-debugged") {
        return static_cast<int>(runDesktop(role != L"desktop"));
    }
    return static_cast<int>(kProbeFailed);
}
