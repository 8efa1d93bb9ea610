#pragma once

#include <string>
#include <windows.h>

namespace cascalux::win32::test {

// What a finished child process left: its exit code and, when asked for, its standard output.
struct ChildResult {
    bool started = false;
    DWORD exitCode = 0;
    std::string output;
};

// Runs a command line to its end (at most 60 s), with the creation flags given. With
// captureOutput its standard output and error come back through a pipe (a few kilobytes at
// most); otherwise it keeps whatever standard handles the system gives it.
inline ChildResult runChild(std::wstring commandLine, DWORD creationFlags, bool captureOutput) {
    ChildResult result;
    SECURITY_ATTRIBUTES inheritable{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
    HANDLE readEnd = nullptr;
    HANDLE writeEnd = nullptr;
    STARTUPINFOW startup{};
    startup.cb = sizeof(startup);
    if (captureOutput) {
        if (!CreatePipe(&readEnd, &writeEnd, &inheritable, 0)) {
            return result;
        }
        SetHandleInformation(readEnd, HANDLE_FLAG_INHERIT, 0);
        startup.dwFlags = STARTF_USESTDHANDLES;
        startup.hStdInput = nullptr;
        startup.hStdOutput = writeEnd;
        startup.hStdError = writeEnd;
    }
    PROCESS_INFORMATION process{};
    result.started = CreateProcessW(nullptr, commandLine.data(), nullptr, nullptr, captureOutput,
                                    creationFlags, nullptr, nullptr, &startup, &process) != 0;
    if (captureOutput) {
        CloseHandle(writeEnd);
    }
    if (!result.started) {
        if (readEnd != nullptr) {
            CloseHandle(readEnd);
        }
        return result;
    }
    WaitForSingleObject(process.hProcess, 60000);
    GetExitCodeProcess(process.hProcess, &result.exitCode);
    if (captureOutput) {
        // Read what is in the pipe rather than up to its end: a helper process that Wine
        // starts for the child (its desktop) may inherit the pipe and keep it open.
        DWORD available = 0;
        while (PeekNamedPipe(readEnd, nullptr, 0, nullptr, &available, nullptr) && available > 0) {
            std::string chunk(available, '\0');
            DWORD read = 0;
            if (!ReadFile(readEnd, chunk.data(), available, &read, nullptr)) {
                break;
            }
            result.output.append(chunk, 0, read);
        }
        CloseHandle(readEnd);
    }
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    return result;
}

// This program's own path, quoted for a command line.
inline std::wstring quotedProgramPath() {
    wchar_t path[MAX_PATH];
    const DWORD length = GetModuleFileNameW(nullptr, path, MAX_PATH);
    return L"\"" + std::wstring(path, length) + L"\"";
}

} // namespace cascalux::win32::test
