// The program's resources read back from a built executable (this one carries the same
// resources as Cascalux.exe): version information, icon 101 and the manifest.

#include "host/win32/program_icon.h"
#include "tests/host/win32/check_list.h"
#include "tests/host/win32/test_window.h"

#include <string>
#include <string_view>
#include <vector>
#include <windows.h>

using cascalux::win32::applyProgramIcon;
using cascalux::win32::test::CheckList;
using cascalux::win32::test::TestWindow;

namespace {

constexpr int kIconId = cascalux::win32::kProgramIconId;

std::wstring programPath() {
    wchar_t path[MAX_PATH];
    // The call returns the number of characters without the null, which becomes the string's
    // length. A failed call returns 0 and so gives an empty path.
    return std::wstring(path, GetModuleFileNameW(nullptr, path, MAX_PATH));
}

// Asks for the size first, then fills a block of that size. A failure of either step gives an
// empty block, which testVersion takes as "no version information".
std::vector<char> versionInfo() {
    const std::wstring path = programPath();
    const DWORD size = GetFileVersionInfoSizeW(path.c_str(), nullptr);
    std::vector<char> block(size);
    if (size == 0 || !GetFileVersionInfoW(path.c_str(), 0, size, block.data())) {
        block.clear();
    }
    return block;
}

std::wstring versionString(std::vector<char>& block, const std::wstring& name) {
    // The query names a single string table, so a string stored under another language and code
    // page pair is not found.
    const std::wstring query = L"\\StringFileInfo\\040904b0\\" + name;
    wchar_t* value = nullptr;
    UINT length = 0;
    // For a string the length counts characters, including the null. A length of 0 must be turned
    // away here, since the unsigned length - 1 below would wrap around.
    if (!VerQueryValueW(block.data(), query.c_str(), reinterpret_cast<void**>(&value), &length) ||
        length == 0) {
        return {};
    }
    // VerQueryValueW points into the block, so the text is copied and the result does not depend
    // on the block's lifetime.
    return std::wstring(value, length - 1); // without the terminating null
}

struct StringCase {
    const wchar_t* name;
    const wchar_t* expected;
};

// Each text must match whole. A string that is missing comes back empty from versionString and
// fails too, as no expected text here is empty. The version appears here as text and again as
// numbers in testVersion, so a new version changes both places.
const StringCase kStrings[] = {
    {L"CompanyName", L"Cascalux"},
    {L"FileDescription", L"Cascalux"},
    {L"InternalName", L"Cascalux"},
    {L"ProductName", L"Cascalux"},
    {L"OriginalFilename", L"Cascalux.exe"},
    {L"FileVersion", L"2.1.0+2"},
    {L"ProductVersion", L"2.1.0+2"},
    {L"LegalCopyright", L"\u00a9 2025 Cascalux. Todos los derechos reservados."},
};

std::string narrow(const std::wstring& text) {
    std::string ascii;
    for (wchar_t c : text) {
        ascii += c < 128 ? static_cast<char>(c) : '?';
    }
    return ascii;
}

void testVersion(CheckList& checks) {
    std::vector<char> block = versionInfo();
    checks.expect(!block.empty(), "the executable has version information");
    // The queries below need a filled block, so the test ends here after recording the failure.
    if (block.empty()) {
        return;
    }
    for (const StringCase& test : kStrings) {
        const std::wstring actual = versionString(block, test.name);
        checks.expect(actual == test.expected,
                      narrow(test.name) + ": got \"" + narrow(actual) + "\"");
    }
    // The root query "\" gives the numeric record. The pointer leads into the block and is not
    // freed by itself.
    VS_FIXEDFILEINFO* fixed = nullptr;
    UINT length = 0;
    checks.expect(VerQueryValueW(block.data(), L"\\", reinterpret_cast<void**>(&fixed), &length) &&
                      fixed != nullptr,
                  "fixed version information present");
    if (fixed != nullptr) {
        // MAKELONG takes the low word first: MAKELONG(1, 2) is 0x00020001, major 2 and minor 1,
        // and MAKELONG(2, 0) is 0x00000002, the final 0.2.
        checks.expect(fixed->dwFileVersionMS == MAKELONG(1, 2) &&
                          fixed->dwFileVersionLS == MAKELONG(2, 0),
                      "file version 2.1.0.2");
        checks.expect(fixed->dwProductVersionMS == MAKELONG(1, 2) &&
                          fixed->dwProductVersionLS == MAKELONG(2, 0),
                      "product version 2.1.0.2");
        checks.expect(fixed->dwFileType == VFT_APP, "file type is an application");
    }
}

// The icon drawn on white: its centre must be the egg's gold, its corner transparent.
void testIconPixels(CheckList& checks, HICON icon, int size) {
    HDC screen = GetDC(nullptr);
    HDC memory = CreateCompatibleDC(screen);
    // Made from the screen's context: a new memory context holds a monochrome bitmap, and a bitmap
    // compatible with that would lose the colours tested below.
    HBITMAP bitmap = CreateCompatibleBitmap(screen, size, size);
    // The former bitmap is kept so that it can be selected again before the new one is deleted; a
    // bitmap still selected into a context must not be deleted.
    HGDIOBJ previous = SelectObject(memory, bitmap);
    RECT all{0, 0, size, size};
    // Transparent pixels leave this white as it is, which is how the corner check recognises them.
    FillRect(memory, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    DrawIconEx(memory, 0, 0, icon, size, size, 0, nullptr, DI_NORMAL);
    // A little below the middle: (8, 9) at size 16 and (128, 153) at size 256.
    const COLORREF centre = GetPixel(memory, size / 2, size * 3 / 5);
    const COLORREF corner = GetPixel(memory, 0, 0);
    SelectObject(memory, previous);
    DeleteObject(bitmap);
    DeleteDC(memory);
    ReleaseDC(nullptr, screen);
    const std::string label = "icon " + std::to_string(size) + ": ";
    // Ranges instead of one exact colour, so that the images of different sizes may differ in
    // shade. A failed GetPixel gives CLR_INVALID, whose green byte is 255, and so fails the upper
    // limit on green.
    checks.expect(GetRValue(centre) > 200 && GetGValue(centre) > 140 && GetGValue(centre) < 220 &&
                      GetBValue(centre) < 80,
                  label + "gold egg in the middle");
    checks.expect(corner == RGB(255, 255, 255), label + "transparent corner");
}

void testIcon(CheckList& checks) {
    HMODULE program = GetModuleHandleW(nullptr);
    checks.expect(FindResourceW(program, MAKEINTRESOURCEW(kIconId), RT_GROUP_ICON) != nullptr,
                  "icon group 101 present");
    for (const int size : {16, 32, 48, 256}) {
        // Loaded without LR_SHARED, so the handle belongs to this loop and is destroyed at its
        // end.
        auto icon = static_cast<HICON>(
            LoadImageW(program, MAKEINTRESOURCEW(kIconId), IMAGE_ICON, size, size, 0));
        checks.expect(icon != nullptr, "icon 101 loads at " + std::to_string(size));
        // The remaining checks need an icon; the other sizes are still tried.
        if (icon == nullptr) {
            continue;
        }
        ICONINFO info{};
        BITMAP colour{};
        // GetIconInfo makes new bitmaps for the caller, so both are deleted here. If it fails,
        // colour stays zeroed and the size check below fails.
        if (GetIconInfo(icon, &info)) {
            GetObjectW(info.hbmColor, sizeof(colour), &colour);
            DeleteObject(info.hbmColor);
            DeleteObject(info.hbmMask);
        }
        checks.expect(colour.bmWidth == size && colour.bmHeight == size,
                      "icon 101 has its own " + std::to_string(size) + " pixel image");
        testIconPixels(checks, icon, size);
        DestroyIcon(icon);
    }
}

void testWindowIcon(CheckList& checks) {
    const TestWindow window;
    checks.expect(applyProgramIcon(window.handle()), "the program icon is found");
    // The large and the small icon are held separately by the window, so each is asked for and
    // measured against its own system size.
    for (const WPARAM which : {ICON_BIG, ICON_SMALL}) {
        auto icon = reinterpret_cast<HICON>(SendMessageW(window.handle(), WM_GETICON, which, 0));
        ICONINFO info{};
        BITMAP colour{};
        // Only the bitmaps made by GetIconInfo are deleted; the icon itself is still in use by the
        // window. With no icon the width stays 0, which the check reports.
        if (icon != nullptr && GetIconInfo(icon, &info)) {
            GetObjectW(info.hbmColor, sizeof(colour), &colour);
            DeleteObject(info.hbmColor);
            DeleteObject(info.hbmMask);
        }
        const int expected = GetSystemMetrics(which == ICON_BIG ? SM_CXICON : SM_CXSMICON);
        checks.expect(colour.bmWidth == expected,
                      std::string(which == ICON_BIG ? "large" : "small") +
                          " window icon is the program's at the system size, got width " +
                          std::to_string(colour.bmWidth));
    }
}

// The view points straight at the resource inside the loaded executable, so it needs no freeing
// and stays valid while the program runs. It is empty when there is no manifest.
std::string_view manifestText() {
    HMODULE program = GetModuleHandleW(nullptr);
    // Resource number 1 is where Windows looks for the manifest of an executable.
    HRSRC found = FindResourceW(program, MAKEINTRESOURCEW(1), RT_MANIFEST);
    if (found == nullptr) {
        return {};
    }
    const auto* text = static_cast<const char*>(LockResource(LoadResource(program, found)));
    // The length comes from the resource itself, because its text does not end with a null.
    return std::string_view(text, SizeofResource(program, found));
}

void testManifest(CheckList& checks) {
    const std::string_view manifest = manifestText();
    checks.expect(!manifest.empty(), "manifest present");
    // Plain text pieces, not parsed XML: a manifest that says the same with other quotes, spacing
    // or attribute order would fail here.
    for (const char* part :
         {"level=\"asInvoker\"", ">PerMonitorV2</dpiAwareness>", ">true/pm</dpiAware>",
          "<supportedOS Id=\"{8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a}\"/>"}) {
        checks.expect(manifest.find(part) != std::string_view::npos,
                      std::string("manifest has ") + part);
    }
    // The system applied it: this process is per-monitor DPI aware.
    checks.expect(GetAwarenessFromDpiAwarenessContext(GetThreadDpiAwarenessContext()) ==
                      DPI_AWARENESS_PER_MONITOR_AWARE,
                  "process runs per-monitor DPI aware");
}

} // namespace

// The four tests add to one CheckList, and its finish() supplies the exit code.
int main() {
    CheckList checks;
    testVersion(checks);
    testIcon(checks);
    testWindowIcon(checks);
    testManifest(checks);
    return checks.finish();
}
