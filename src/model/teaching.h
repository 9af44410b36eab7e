#pragma once
// Teaching a working folder's weights (0.hlt ... 9.hlt) a user's drawings:
// the previous weights are kept in backup/ beside them, and one call puts
// them back.

#include <functional>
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

// Writes one neuron to one weight file; throws FileError when it cannot.
using SaveNeuron = std::function<void(const TNeyron&, const std::string& path)>;

// Replaces the ten weight files of dir with neurons, the way teachFolder and
// restoreBackup do: one file after another, each whole or not at all. When
// one cannot be written, those already replaced get back what previous
// holds for them and that first FileError is thrown, so dir keeps its old
// weights. Should putting one back fail too, that file keeps its new weights
// (after teachFolder, backup/ still holds the old ones) and the first error
// is still the one thrown: it is what stopped the change. save writes each
// file; tests pass one that fails part-way, which a real disk rarely does on
// demand.
// Throws std::invalid_argument unless both hold NeuronCount neurons.
void replaceWeightFiles(const std::string& dir, const std::vector<TNeyron>& neurons,
                        const std::vector<TNeyron>& previous,
                        const SaveNeuron& save = [](const TNeyron& neuron, const std::string& path) {
                            neuron.SaveToFile(path);
                        });

// dir/backup: where teachFolder keeps the previous weights.
std::string backupFolder(const std::string& dir);
