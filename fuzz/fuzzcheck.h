#pragma once
// What the fuzz targets share: a broken promise ends the run so that
// libFuzzer keeps the input that showed it.

#include <cstdio>
#include <cstdlib>

#define FUZZ_CHECK(condition, ...)                                                \
    do {                                                                          \
        if (!(condition)) {                                                       \
            std::fprintf(stderr, "%s:%d: %s is false: ", __FILE__, __LINE__, #condition); \
            std::fprintf(stderr, __VA_ARGS__);                                    \
            std::fputc('\n', stderr);                                             \
            std::abort();                                                         \
        }                                                                         \
    } while (false)
