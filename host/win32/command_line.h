#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace cascalux::win32 {

// The program's arguments from a command line text: split by the Windows rules, the program
// path dropped, each argument in UTF-8 (one that is not valid UTF-16 becomes empty).
std::vector<std::string> commandLineArguments(std::wstring_view commandLine);

// The arguments of this process's own command line.
std::vector<std::string> processArguments();

// UTF-16 to UTF-8; empty when the text is not valid UTF-16 (a lone surrogate, say).
std::string toUtf8(std::wstring_view text);

} // namespace cascalux::win32
