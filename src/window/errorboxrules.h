#pragma once
// The rules of the standard error box, kept free of any toolkit so they can
// be tested on their own.

#include <string>

// The message with a full stop appended when it is not empty and its last
// character's code is above that of the full stop: "Disk full" gets one,
// "Done." "Stop!" "(x)" and "a " do not. Text is UTF-8; a non-ASCII last
// character counts as above the full stop.
std::string errorBoxText(const std::string& message);

// The application title from the executable's path: the file name without
// its directory and without everything from its first full stop on, every
// character after the first in lower case ("/opt/X/ORMIQUENT.bin" gives
// "Ormiquent").
std::string applicationTitle(const std::string& executablePath);
