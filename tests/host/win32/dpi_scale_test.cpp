// The window's first rectangle in physical pixels, from logical pixels and the monitor's DPI.

#include "host/win32/dpi_scale.h"
#include "tests/host/win32/check_list.h"
#include "tests/host/win32/child_process.h"
#include "tests/host/win32/saved_registry_value.h"

#include <cstdio>
#include <string>

using cascalux::win32::dpiOfMonitorNearest;
using cascalux::win32::scaleForMonitorNearestOrigin;
using cascalux::win32::scaleGeometry;
using cascalux::win32::WindowGeometry;
using cascalux::win32::test::CheckList;
using cascalux::win32::test::quotedProgramPath;
using cascalux::win32::test::runChild;
using cascalux::win32::test::SavedRegistryValue;

namespace {

// Given in logical pixels and shared by the table, the parent test and the reporting child. At 144
// DPI it becomes 15,15 1920x1080, the text that testMonitorAt150Percent looks for.
constexpr WindowGeometry kFirstWindow{10, 10, 1280, 720};

struct ScaleCase {
    const char* name;
    WindowGeometry logical;
    unsigned dpi;
    WindowGeometry physical;
};

// The factor is dpi / 96, with fractions dropped: at 120 DPI, 10 x 1.25 = 12.5 gives 12. At 168
// DPI the factor is 1.75, so 3, 5, 101 and 99 become 5.25, 8.75, 176.75 and 173.25, cut to 5, 8,
// 176 and 173; rounding would give 9 and 177 instead.
const ScaleCase kScaleCases[] = {
    {"100 %", kFirstWindow, 96, {10, 10, 1280, 720}},
    {"125 %: halves are cut", kFirstWindow, 120, {12, 12, 1600, 900}},
    {"150 %", kFirstWindow, 144, {15, 15, 1920, 1080}},
    {"175 %: fractions are cut", {3, 5, 101, 99}, 168, {5, 8, 176, 173}},
    {"200 %", kFirstWindow, 192, {20, 20, 2560, 1440}},
    {"negative origin on a left monitor", {-1280, 10, 1280, 720}, 144, {-1920, 15, 1920, 1080}},
};

std::string describe(const WindowGeometry& geometry) {
    // Four ints of at most 11 characters, three separators and the null need 48 characters, so
    // nothing is cut.
    char text[80];
    std::snprintf(text, sizeof(text), "%d,%d %dx%d", geometry.x, geometry.y, geometry.width,
                  geometry.height);
    return text;
}

void testArithmetic(CheckList& checks) {
    for (const ScaleCase& test : kScaleCases) {
        const WindowGeometry actual = scaleGeometry(test.logical, test.dpi);
        checks.expect(actual == test.physical, std::string(test.name) + ": got " +
                                                   describe(actual) + ", expected " +
                                                   describe(test.physical));
    }
}

// Wine's ntdll exports this function and the one of Windows does not. The library is already
// loaded in the process, so its handle is enough.
bool runningUnderWine() {
    return GetProcAddress(GetModuleHandleW(L"ntdll.dll"), "wine_get_version") != nullptr;
}

// Wine reads the display's DPI ("LogPixels") when a process starts, so a 150 % display is
// measured by a child started after the value is set. Windows applies it only at the next
// sign-in.
void testMonitorAt150Percent(CheckList& checks) {
    if (!runningUnderWine()) {
        checks.skip("150 % monitor: simulated through LogPixels under Wine only");
        return;
    }
    // Must be made before the write below: it holds the user's own value and puts it back on
    // leaving the function, whatever the checks found.
    const SavedRegistryValue logPixels(L"Control Panel\\Desktop", L"LogPixels");
    checks.expect(logPixels.write(144), "LogPixels set to 144");
    // The child is this same executable; "--report" makes main print one line instead of running
    // the tests, so it starts no further child.
    const auto child = runChild(quotedProgramPath() + L" --report", CREATE_NO_WINDOW, true);
    checks.expect(child.started && child.exitCode == 0, "reporting child ran");
    const std::string expected = "dpi 144 first window 15,15 1920x1080";
    // Searched for rather than compared whole, because the reported line also ends with a line
    // break.
    checks.expect(child.output.find(expected) != std::string::npos,
                  "150 % monitor: got \"" + child.output + "\", expected \"" + expected + "\"");
}

int report() {
    const WindowGeometry physical = scaleForMonitorNearestOrigin(kFirstWindow);
    std::printf("dpi %u first window %s\n", dpiOfMonitorNearest(kFirstWindow.x, kFirstWindow.y),
                describe(physical).c_str());
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    if (argc > 1 && std::string(argv[1]) == "--report") {
        return report();
    }
    CheckList checks;
    testArithmetic(checks);
    testMonitorAt150Percent(checks);
    return checks.finish();
}
