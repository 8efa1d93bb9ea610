// A real window under DPI changes: non-client scaling on creation, and the rectangle that the
// system suggests when the window reaches a monitor with another DPI.

#include "host/win32/non_client_dpi_scaling.h"
#include "host/win32/suggested_rect.h"
#include "tests/host/win32/check_list.h"
#include "tests/host/win32/test_window.h"

#include <string>

using cascalux::win32::enableNonClientDpiScaling;
using cascalux::win32::moveToSuggestedRect;
using cascalux::win32::test::CheckList;
using cascalux::win32::test::TestWindow;

namespace {

// What the window procedure saw; one test window lives at a time.
struct WindowLog {
    // Set while the window is being created, so it can be read as soon as the TestWindow exists.
    bool nonClientScalingFound = false;
    int dpiChanges = 0;
};

// A global because the window procedure is a plain function that receives no test object. Each
// test clears it before making its window.
WindowLog windowLog;

LRESULT CALLBACK procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_NCCREATE:
        // Leaves the switch instead of returning: DefWindowProcW must still handle WM_NCCREATE,
        // and its result lets the creation go on.
        windowLog.nonClientScalingFound = enableNonClientDpiScaling(window);
        break;
    case WM_DPICHANGED:
        ++windowLog.dpiChanges;
        // Handled completely here, so the default procedure is not called for this message.
        moveToSuggestedRect(window, lParam);
        return 0;
    default:
        break;
    }
    return DefWindowProcW(window, message, wParam, lParam);
}

std::string describe(const RECT& rect) {
    return std::to_string(rect.left) + "," + std::to_string(rect.top) + " " +
           std::to_string(rect.right - rect.left) + "x" + std::to_string(rect.bottom - rect.top);
}

void testNonClientScaling(CheckList& checks) {
    // Must come before the window, whose constructor already triggers WM_NCCREATE.
    windowLog = {};
    const TestWindow window(procedure);
    checks.expect(window.handle() != nullptr, "window created with non-client scaling enabled");
    checks.expect(windowLog.nonClientScalingFound,
                  "User32.dll of this system exports EnableNonClientDpiScaling");
}

struct MoveCase {
    const char* name;
    RECT suggested;
};

// Edges, not sizes: the 640x360 window at 150 % is 960x540, so from 15,15 it reaches 975,555. The
// last row is 640 wide, from -700 to -60, and checks negative coordinates.
const MoveCase kMoveCases[] = {
    {"to a 150 % monitor", {15, 15, 975, 555}},
    {"back to 100 %", {10, 10, 650, 370}},
    {"to a monitor on the left", {-700, 40, -60, 400}},
};

void testSuggestedRect(CheckList& checks) {
    windowLog = {};
    const TestWindow window(procedure);
    const TestWindow other;
    // The other window above ours must stay above it: the move keeps the z-order.
    SetWindowPos(other.handle(), HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    for (const MoveCase& test : kMoveCases) {
        // A copy, because the message carries a pointer to a changeable rectangle, while the table
        // must keep the expected one.
        RECT suggested = test.suggested;
        // The window belongs to this thread, so the procedure has finished when the call returns
        // and the position can be read at once. The 144 is the same for each row, as the procedure
        // uses only the rectangle.
        SendMessageW(window.handle(), WM_DPICHANGED, MAKEWPARAM(144, 144),
                     reinterpret_cast<LPARAM>(&suggested));
        RECT actual{};
        GetWindowRect(window.handle(), &actual);
        checks.expect(EqualRect(&actual, &test.suggested) != 0,
                      std::string(test.name) + ": got " + describe(actual) + ", expected " +
                          describe(test.suggested));
    }
    // The 3 is the number of rows in kMoveCases and must change with it.
    checks.expect(windowLog.dpiChanges == 3, "every change reached the window");
    // GW_HWNDNEXT gives the window directly below, so ours must still follow the other one.
    checks.expect(GetWindow(other.handle(), GW_HWNDNEXT) == window.handle(),
                  "z-order unchanged by the moves");
}

} // namespace

int main() {
    CheckList checks;
    testNonClientScaling(checks);
    testSuggestedRect(checks);
    return checks.finish();
}
