#pragma once
// --help and --version for the window programs, answered on the terminal
// before any window exists, so both work without a display.

#include <optional>

// When argv asks for --help (or -h) or --version, prints usage or the
// version line to standard output and returns the exit status (1 if the
// output could not be written); otherwise nothing, and the program goes on.
std::optional<int> answerInfoOption(int argc, char* argv[], const char* program, const char* usage);
