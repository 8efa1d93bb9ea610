// Splitting a command line into the app's UTF-8 arguments, by the rules Windows programs share.

#include "host/win32/command_line.h"
#include "tests/host/win32/check_list.h"

#include <string>
#include <vector>

using cascalux::win32::commandLineArguments;
using cascalux::win32::processArguments;
using cascalux::win32::toUtf8;
using cascalux::win32::test::CheckList;

namespace {

// The command line includes the program name, while the expected arguments leave it out. C++
// escaping doubles the backslashes: in the case with three, the program sees a\\\"b, where the
// first two become one backslash and the third makes the quote literal, giving a\"b.
struct SplitCase {
    const char* name;
    const wchar_t* commandLine;
    std::vector<std::string> expected;
};

// "ñ" is C3 B1 in UTF-8, "ú" C3 BA, the egg U+1F95A F0 9F A5 9A.
const SplitCase kSplitCases[] = {
    {"program path alone", L"Cascalux.exe", {}},
    {"empty command line", L"", {}},
    {"quoted program path with spaces",
     L"\"C:\\Program Files\\Cascalux\\Cascalux.exe\" --uno",
     {"--uno"}},
    {"order kept, spaces and tabs separate", L"prog.exe uno  dos\ttres", {"uno", "dos", "tres"}},
    {"quotes group spaces", L"prog.exe a \"b c\" d", {"a", "b c", "d"}},
    {"empty quoted argument", L"prog.exe \"\" x", {"", "x"}},
    {"backslashes before a letter are literal", L"prog.exe a\\\\b c\\d", {"a\\\\b", "c\\d"}},
    {"odd backslashes escape a quote", L"prog.exe d\\\"e", {"d\"e"}},
    {"even backslashes halve before a closing quote", L"prog.exe \"a\\\\\" b", {"a\\", "b"}},
    {"three backslashes: one kept and a literal quote", L"prog.exe a\\\\\\\"b", {"a\\\"b"}},
    {"quote in the middle joins", L"prog.exe ab\"c d\"e", {"abc de"}},
    {"Spanish letters",
     L"prog.exe \u00f1and\u00fa",
     {"\xC3\xB1"
      "and"
      "\xC3\xBA"}},
    {"emoji outside the basic plane", L"prog.exe \"huevo \U0001F95A\"", {"huevo \xF0\x9F\xA5\x9A"}},
    {"lone surrogate becomes empty, neighbours kept", L"prog.exe ok \xD83D x", {"ok", "", "x"}},
};

// The angle brackets make empty arguments and stray spaces visible: an empty one followed by x
// prints as [ <> <x> ].
std::string describe(const std::vector<std::string>& arguments) {
    std::string text = "[";
    for (const std::string& argument : arguments) {
        text += " <" + argument + ">";
    }
    return text + " ]";
}

// Comparing whole vectors checks the number, order and bytes of the arguments at once, and a
// failing case does not stop the rest.
void testSplitting(CheckList& checks) {
    for (const SplitCase& test : kSplitCases) {
        const std::vector<std::string> actual = commandLineArguments(test.commandLine);
        checks.expect(actual == test.expected, std::string(test.name) + ": got " +
                                                   describe(actual) + ", expected " +
                                                   describe(test.expected));
    }
}

void testUtf8(CheckList& checks) {
    checks.expect(toUtf8(L"") == "", "empty text stays empty");
    // With 16-bit wide characters the egg is the pair D83E DD5A, which has to become one sequence
    // of four bytes, not two separate ones.
    checks.expect(toUtf8(L"Nido \U0001F95A") == "Nido \xF0\x9F\xA5\x9A", "surrogate pair joined");
    // One unpaired surrogate empties the whole text: the valid letters after it, or before it in
    // the next check, are dropped too.
    checks.expect(toUtf8(L"\xDC00 tail") == "", "lone low surrogate makes the text empty");
    checks.expect(toUtf8(L"head \xD83D") == "", "unfinished pair at the end makes it empty");
}

// This very process was started with known arguments by the test's command in CMake.
void testProcessArguments(CheckList& checks, int argc) {
    const std::vector<std::string> expected = {"--nido", "2", "canasta 7"};
    const std::vector<std::string> actual = processArguments();
    // argc counts the program name as well, hence 4 for three arguments. It comes from the C
    // runtime, so it confirms how the test was started independently of processArguments. The
    // space in the last argument shows that quoting was respected.
    checks.expect(argc == 4 && actual == expected,
                  "own command line: got " + describe(actual) + ", expected " + describe(expected));
}

} // namespace

// The argument texts are not taken from here, because processArguments finds the command line by
// itself.
int main(int argc, char**) {
    CheckList checks;
    testSplitting(checks);
    testUtf8(checks);
    testProcessArguments(checks, argc);
    return checks.finish();
}
