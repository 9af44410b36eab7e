#pragma once
// Teaching a working folder's weights (0.hlt ... 9.hlt) a user's drawings:
// the previous weights are kept in backup/ beside them, and one call puts
// them back.

#include <string>
#include <vector>

#include "adapt.h"
#include "errors.h"

// The recogniser runs in the folder: replacing its weights now would be
// undone when it closes.
class FolderBusyError : public ModelError {
public:
    using ModelError::ModelError;
};

struct TeachResult {
    AdaptCheck check;  // before and after on the drawings, cross-validated
    double seconds = 0.0;
};

// Adapts the weights of dir (all ten must be there) to drawings and replaces
// them as WeightFolder::replaceKeepingBackup does: the current ones go to
// dir/backup/, and a failure leaves dir its old weights. Throws
// FolderBusyError while a recogniser runs in dir, FileError for files,
// std::invalid_argument for no drawings.
TeachResult teachFolder(const std::string& dir, const std::vector<Drawing>& drawings,
                        const AdaptOptions& options = {});

// Puts the weights of dir/backup/ back into dir as WeightFolder::replace
// does. Throws FolderBusyError, or FileError when the backup or the current
// weights are missing or cannot be read (nothing is changed then).
void restoreBackup(const std::string& dir);

// dir/backup: where teachFolder keeps the previous weights.
std::string backupFolder(const std::string& dir);
