#pragma once
// The automatic fit (each drawing fitted into the guide before Response),
// remembered between runs in the user's settings, the same for the
// recogniser and the teach window: ~/.config/ormiquent/ormiquent.conf
// (under $XDG_CONFIG_HOME when set).

#include <optional>

// The stored choice; off when none was ever made or it cannot be read.
bool storedAutoFit();
void storeAutoFit(bool on);

// --auto-fit or --no-auto-fit among argv (the last one counts), if any.
std::optional<bool> autoFitOption(int argc, char* argv[]);
