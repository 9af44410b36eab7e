#pragma once
// What a working folder's state means to the user before anything changes:
// whether the recogniser runs there, and which kept weights a restore can
// put back, in words a user understands. Read only; teaching.h changes.

#include <string>
#include <vector>

#include "teaching.h"

// True while a recogniser holds dir (it would write its old weights back
// when it closes, so teaching must wait). A teaching or restore that holds
// dir for a moment does not count.
bool recogniserRunning(const std::string& dir);

// One set of weights a restore can put back.
struct RestoreChoice {
    BackupSet set;
    std::string words;  // "the weights before your last teaching", ...
    std::string option; // its --restore-weights value: "last" or "original"
};

// The sets kept in dir that a restore can put back, the last teaching's
// first. defaultsDir, when not empty, holds the weights the program ships:
// the set from before the first teaching is called "the weights the program
// came with" only when it is byte for byte those, and said to be the
// folder's own otherwise.
std::vector<RestoreChoice> restoreChoices(const std::string& dir, const std::string& defaultsDir = {});

// The words for a set (as restoreChoices gives them), whether or not it is
// there.
std::string restoreWords(const std::string& dir, BackupSet which, const std::string& defaultsDir = {});

// "There is nothing to restore: ..." with the reason, for a set that is not
// kept in dir.
std::string nothingToRestore(const std::string& dir, BackupSet which);
