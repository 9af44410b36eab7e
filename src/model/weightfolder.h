#pragma once
// A folder of the ten weight files 0.hlt ... 9.hlt, and the one place that
// knows what a missing file means, how a bank is loaded from them and saved
// to them, and how all ten are replaced so that a failure leaves the old
// weights. Every file is read and written by TNeyron's LoadFromFile and
// SaveToFile, each whole or not at all.

#include <functional>
#include <string>
#include <vector>

#include "bank.h"

// Writes one neuron to one weight file; throws FileError when it cannot.
using SaveNeuron = std::function<void(const TNeyron&, const std::string& path)>;

class WeightFolder {
public:
    // What a weight file that is not there means to the one loading.
    enum class Missing {
        // The recogniser's start: a first run has no files yet, so a missing
        // file is a neuron of zero weights. A file that is there but fails
        // to load gives one too; its failure is reported and the file kept.
        ZeroNeuron,
        // The trainer and teaching: all ten must be there and load. Zeros in
        // place of one would mislead an evaluation, and adapting them would
        // throw away what the others know.
        Refused,
    };

    struct Loaded {
        NeuronBank bank;
        std::vector<std::string> failures; // messages of files that failed (ZeroNeuron only)
    };

    // The folder dir; a relative name is resolved against the current
    // directory at every load and save. save writes each file, by default
    // TNeyron::SaveToFile (tests pass one that fails on demand, which a
    // real disk rarely does).
    explicit WeightFolder(std::string dir, SaveNeuron save = {});

    const std::string& dir() const { return dir_; }

    // The weight file of digit (0..9) in this folder: dir/<digit>.hlt.
    std::string pathOf(int digit) const;

    // dir/backup: where replaceKeepingBackup keeps the weights it replaced.
    WeightFolder backup() const;

    // Neuron n of the bank from pathOf(n), for n = 0 to 9 in turn; a file
    // counts as missing as TNeyron::LoadFromFile sees it (a directory does,
    // a dangling link does not). ZeroNeuron: never throws for a file; every
    // failure's message is in failures, its neuron has zero weights and the
    // bank keeps its file (NeuronBank::keepsFile). Refused: throws FileError
    // when dir is not a folder or naming the first file that is missing or
    // fails to load.
    Loaded load(Missing rule) const;

    // The recogniser's shut-down: saves neuron n to pathOf(n) for every n
    // whose file the bank does not keep. A file that cannot be written costs
    // only itself: returns the failures' messages, the others are saved.
    std::vector<std::string> save(const NeuronBank& bank) const;

    // Creates the folder (and any above it) if missing, then writes all ten
    // files in digit order. Throws FileError ("Cannot create folder ..." or
    // the first file's) and stops there.
    void write(const NeuronBank& bank) const;

    // Replaces the ten files with next, one after another. When one cannot
    // be written, those already replaced get back what previous holds for
    // them and that first FileError is thrown, so the folder keeps its old
    // weights. Should putting one back fail too, that file keeps its new
    // weights (after replaceKeepingBackup, backup() still holds the old
    // ones) and the first error is still the one thrown: it is what stopped
    // the change.
    void replace(const NeuronBank& next, const NeuronBank& previous) const;

    // write(previous) into backup(), replacing an older backup, then
    // replace(next, previous). A backup that cannot be written throws and
    // leaves the folder's files untouched.
    void replaceKeepingBackup(const NeuronBank& next, const NeuronBank& previous) const;

    // Removes what saves of this folder's files left behind when a crash cut
    // them off. Never fails: a leftover is harmless.
    void removeSaveLeftovers() const noexcept;

private:
    bool missing(const std::string& path) const;

    std::string dir_;
    SaveNeuron save_;
};
