#pragma once

#include <cstdio>
#include <string>

namespace cascalux::win32::test {

// A tiny assertion helper for the Wine tests: records each check, prints the failed ones and
// a closing "N passed, N failed, N skipped" line.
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

    // A check that cannot run here, with the reason.
    void skip(const std::string& what) {
        ++skipped_;
        std::printf("SKIP: %s\n", what.c_str());
        std::fflush(stdout);
    }

    // The process exit code: 0 when every check passed.
    int finish() const {
        std::printf("%d passed, %d failed, %d skipped\n", passed_, failed_, skipped_);
        std::fflush(stdout);
        return failed_ == 0 ? 0 : 1;
    }

private:
    int passed_ = 0;
    int failed_ = 0;
    int skipped_ = 0;
};

} // namespace cascalux::win32::test
