#pragma once

#include <string>
#include <windows.h>

namespace cascalux::win32::test {

// A hidden overlapped top-level window for the tests, destroyed with this object. Messages go
// to the given procedure (the default one when none is given).
class TestWindow {
public:
    explicit TestWindow(WNDPROC procedure = DefWindowProcW, void* creationData = nullptr)
        : className_(L"CascaluxTestWindow" + std::to_wstring(++windowsMade_)) {
        WNDCLASSEXW windowClass{};
        windowClass.cbSize = sizeof(windowClass);
        windowClass.lpfnWndProc = procedure;
        windowClass.hInstance = GetModuleHandleW(nullptr);
        windowClass.lpszClassName = className_.c_str();
        classAtom_ = RegisterClassExW(&windowClass);
        handle_ =
            CreateWindowExW(0, className_.c_str(), L"Cascalux", WS_OVERLAPPEDWINDOW, 10, 10, 640,
                            360, nullptr, nullptr, GetModuleHandleW(nullptr), creationData);
    }
    ~TestWindow() {
        if (handle_ != nullptr) {
            DestroyWindow(handle_);
        }
        if (classAtom_ != 0) {
            UnregisterClassW(className_.c_str(), GetModuleHandleW(nullptr));
        }
    }
    TestWindow(const TestWindow&) = delete;
    TestWindow& operator=(const TestWindow&) = delete;

    HWND handle() const { return handle_; }

private:
    // Each window gets a class of its own, with its own procedure.
    static inline int windowsMade_ = 0;
    std::wstring className_;
    ATOM classAtom_ = 0;
    HWND handle_ = nullptr;
};

} // namespace cascalux::win32::test
