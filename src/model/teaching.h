#pragma once
// Teaching a working folder's weights (0.hlt ... 9.hlt) a user's drawings:
// the previous weights are kept in backup/ beside them, and one call puts
// them back.

#include <string>
#include <vector>

#include "adapt.h"
#include "errors.h"
#include "uNeuro.h"

// The recogniser runs in the folder: replacing its weights now would be
// undone when it closes.
class FolderBusyError : public ModelError {
public:
    using ModelError::ModelError;
};

// The ten weight files of dir. Unlike the recogniser's start, a missing one
// is an error here: adapting zero weights would throw away what the others
// know. Throws FileError naming the file.
std::vector<TNeyron> loadWeightFolder(const std::string& dir);

struct TeachResult {
    AdaptCheck check;  // before and after on the drawings, cross-validated
    double seconds = 0.0;
};

// Adapts the weights of dir to drawings and replaces them: first the current
// ones are written to dir/backup/ (replacing an older backup), then the ten
// weight files, each whole or not at all. If a weight file cannot be
// written, the ones already replaced get their old weights back and the
// error is thrown: dir keeps its old weights. Throws FolderBusyError while a
// recogniser runs in dir, FileError for files, std::invalid_argument for no
// drawings.
TeachResult teachFolder(const std::string& dir, const std::vector<Drawing>& drawings,
                        const AdaptOptions& options = {});

// Puts the weights of dir/backup/ back into dir, under the same rules.
// Throws FolderBusyError, or FileError when the backup is missing or cannot
// be read (nothing is changed then).
void restoreBackup(const std::string& dir);

// dir/backup: where teachFolder keeps the previous weights.
std::string backupFolder(const std::string& dir);
