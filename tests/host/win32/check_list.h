#pragma once

#include <cstdio>
#include <string>

namespace cascalux::win32::test {

// A tiny assertion helper for the Wine tests: records each check, prints the failed ones and
// a closing "N passed, N failed" line.
class CheckList {
public:
    void expect(bool condition, const std::string& what) {
        if (condition) {
            ++passed_;
            return;
        }
        ++failed_;
        std::printf("FAIL: %s\n", what.c_str());
        std::fflush(stdout);
    }

    // The process exit code: 0 when every check passed.
    int finish() const {
        std::printf("%d passed, %d failed\n", passed_, failed_);
        std::fflush(stdout);
        return failed_ == 0 ? 0 : 1;
    }

private:
    int passed_ = 0;
    int failed_ = 0;
};

} // namespace cascalux::win32::test
