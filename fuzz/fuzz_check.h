#pragma once

#include <cstdio>
#include <cstdlib>

// Stops the run when a promise of the code under test is broken, naming the promise: libFuzzer
// then keeps the input that broke it. Unlike assert(), it stays in every build type.
#define FUZZ_CHECK(condition)                                                                      \
    do {                                                                                           \
        if (!(condition)) {                                                                        \
            std::fprintf(stderr, "%s:%d: broken promise: %s\n", __FILE__, __LINE__, #condition);   \
            std::abort();                                                                          \
        }                                                                                          \
    } while (false)
