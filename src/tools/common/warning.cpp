#include "warning.h"

#include <cstdio>

void printWarning(const std::string& text)
{
    std::fprintf(stderr, "ormiquent-trainer: warning: %s\n", text.c_str());
    std::fflush(stderr);
}
