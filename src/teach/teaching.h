#pragma once
// Teaching a working folder's weights (0.hlt ... 9.hlt) a user's drawings.
// The weights a teaching replaces are kept in backup/ beside them, in two
// sets: backup/last, the weights from before the last teaching, and
// backup/first, those from before the first one (the defaults, or whatever
// the folder held then), which later teachings never replace. Teaching and
// restoring each change the folder as one change (FolderChange): a kill or
// a failure leaves the old weights and backups or the new ones.

#include <string>
#include <vector>

#include "adapt.h"
#include "errors.h"
#include "folderchange.h"
#include "folderlock.h"

struct TeachResult {
    AdaptCheck check;  // before and after on the drawings, cross-validated
    double seconds = 0.0;
    std::string recovered;  // what an interrupted change found first had to be finished or undone, or ""
};

// The two sets of weights teaching keeps aside.
enum class BackupSet {
    Last,  // from before the last teaching
    First, // from before the first teaching
};

// Adapts the weights of dir (all ten must be there) to drawings and replaces
// them; the weights they had go to backup/last, and also to backup/first
// when there is none yet. Throws FolderBusyError while a recogniser runs in
// dir or another program changes it, FileError for files (nothing changed),
// std::invalid_argument for no drawings. step: as WeightFolder's.
TeachResult teachFolder(const std::string& dir, const std::vector<Drawing>& drawings,
                        const AdaptOptions& options = {}, const ChangeStep& step = {});

// Puts the weights of a backup set back into dir as one change; the backups
// stay as they are. Returns what an interrupted change found first had to
// be finished or undone, or "". Throws FolderBusyError, or FileError when
// the set or the current weights are missing or cannot be read (nothing is
// changed then).
std::string restoreBackup(const std::string& dir, BackupSet which = BackupSet::Last, const ChangeStep& step = {});

// True when restoreBackup(dir, which) has a set to put back.
bool hasBackup(const std::string& dir, BackupSet which);

// The folder of a backup set: dir/backup/last or dir/backup/first (a folder
// taught before there were two sets keeps its last one in dir/backup).
std::string backupFolder(const std::string& dir, BackupSet which = BackupSet::Last);
