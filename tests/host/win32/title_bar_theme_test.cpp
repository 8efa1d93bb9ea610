// The title bar follows the user's app theme choice in the registry.

#include "host/win32/title_bar_theme.h"
#include "tests/host/win32/check_list.h"
#include "tests/host/win32/saved_registry_value.h"
#include "tests/host/win32/test_window.h"

#include <optional>
#include <string>

using cascalux::win32::applyTitleBarTheme;
using cascalux::win32::darkTitleBarFor;
using cascalux::win32::kAppsUseLightThemeValue;
using cascalux::win32::kPersonalizeKey;
using cascalux::win32::readAppsUseLightTheme;
using cascalux::win32::test::CheckList;
using cascalux::win32::test::SavedRegistryValue;
using cascalux::win32::test::TestWindow;

namespace {

// One row serves both the bare rule in testRule and the full path through registry and window in
// testRegistry.
struct ThemeCase {
    const char* name;
    std::optional<DWORD> stored; // nothing: the value is missing
    std::optional<bool> dark;    // nothing: the title bar is left alone
};

// The stored value says "light", the expected one "dark", so 0 turns into true. The missing value
// comes last, after a row that has written 2, so that testRegistry has something to remove.
const ThemeCase kThemeCases[] = {
    {"dark apps (0)", 0, true},
    {"light apps (1)", 1, false},
    {"any other value counts as light", 2, false},
    {"missing value", std::nullopt, std::nullopt},
};

std::string describe(std::optional<bool> dark) {
    return !dark ? "left alone" : (*dark ? "dark" : "light");
}

// Checks the decision alone, without touching the registry or a window.
void testRule(CheckList& checks) {
    for (const ThemeCase& test : kThemeCases) {
        const std::optional<bool> dark = darkTitleBarFor(test.stored);
        checks.expect(dark == test.dark, std::string("rule, ") + test.name + ": got " +
                                             describe(dark) + ", expected " + describe(test.dark));
    }
}

// Writes each case into this user's registry, then reads it back and themes a real window.
void testRegistry(CheckList& checks) {
    // Made before the first write, so the user's own choice returns when the test ends.
    const SavedRegistryValue saved(kPersonalizeKey, kAppsUseLightThemeValue);
    const TestWindow window;
    checks.expect(window.handle() != nullptr, "test window created");
    for (const ThemeCase& test : kThemeCases) {
        // The rows share one value and one window, so each must set its own state: without the
        // removal, the last row would still read the 2 of the row before.
        if (test.stored) {
            checks.expect(saved.write(*test.stored), std::string("registry written, ") + test.name);
        } else {
            saved.remove();
        }
        // Two empty optionals compare equal, so this also covers the missing value.
        checks.expect(readAppsUseLightTheme() == test.stored,
                      std::string("registry read, ") + test.name);
        const std::optional<bool> applied = applyTitleBarTheme(window.handle());
        checks.expect(applied == test.dark,
                      std::string("window themed, ") + test.name + ": got " + describe(applied));
    }
}

void testWrongType(CheckList& checks) {
    const SavedRegistryValue saved(kPersonalizeKey, kAppsUseLightThemeValue);
    const wchar_t text[] = L"0";
    // The text takes 4 bytes with its null, as many as a DWORD, so the size cannot give it away
    // and only the stored type can. The DWORD that was there is replaced, and the destructor of
    // saved puts it back.
    RegSetKeyValueW(HKEY_CURRENT_USER, kPersonalizeKey, kAppsUseLightThemeValue, REG_SZ, text,
                    sizeof(text));
    checks.expect(!readAppsUseLightTheme(), "a text value is not a readable theme choice");
}

} // namespace

int main() {
    CheckList checks;
    testRule(checks);
    testRegistry(checks);
    testWrongType(checks);
    return checks.finish();
}
