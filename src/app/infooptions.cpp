/*
 * Answers the first --help, -h or --version argument on stdout and returns the exit status, 0 only
 * if the output was flushed without error; with none of them it returns nothing.
 */
#include "infooptions.h"

#include <cstdio>
#include <cstring>

std::optional<int> answerInfoOption(int argc, char* argv[], const char* program, const char* usage)
{
    for (int i = 1; i < argc; ++i) {
        const bool help = std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0;
        const bool version = std::strcmp(argv[i], "--version") == 0;
        // Any other argument is left for the caller.
        if (!help && !version)
            continue;
        if (help)
            std::fputs(usage, stdout);
        else
            std::printf("%s (Ormiquent Vintreloq) %s\n", program, ORMIQUENT_VERSION);
        // A full disk or a closed pipe must not pass for an answer.
        return std::fflush(stdout) == 0 && !std::ferror(stdout) ? 0 : 1;
    }
    return std::nullopt;
}
