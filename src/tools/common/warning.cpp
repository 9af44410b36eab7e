#include "warning.h"

#include <cstdio>

namespace {

std::string& name()
{
    static std::string programName = "ormiquent-trainer";
    return programName;
}

} // namespace

const std::string& programName()
{
    return name();
}

void setProgramName(const std::string& programName)
{
    name() = programName;
}

void printWarning(const std::string& text)
{
    std::fprintf(stderr, "%s: warning: %s\n", programName().c_str(), text.c_str());
    std::fflush(stderr);
}
