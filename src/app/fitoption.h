#pragma once
// The launcher's choice of the automatic fit (each drawing fitted into the
// guide before Response), which the recogniser keeps in the user's settings.

#include <optional>

// --auto-fit or --no-auto-fit among argv (the last one counts), if any.
std::optional<bool> autoFitOption(int argc, char* argv[]);
