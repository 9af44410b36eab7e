#pragma once
// A folder of the ten weight files 0.hlt ... 9.hlt, and the one place that
// knows what a missing file means, how a bank is loaded from them and saved
// to them, and how all ten and the backup sets beside them are replaced as
// one change, so that a failure or a kill leaves the old weights or the new
// ones, never a mix. Every file is read by TNeyron's LoadFromFile; the
// recogniser's save writes each by SaveToFile, whole or not at all.

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "bank.h"
#include "folderchange.h"
#include "folderlock.h"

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
    // directory at every load and save. step sees every step of a change
    // (tests fail or die there, as a full disk or a kill would).
    explicit WeightFolder(std::string dir, ChangeStep step = {});

    const std::string& dir() const { return dir_; }

    // The weight file of digit (0..9) in this folder: dir/<digit>.hlt.
    std::string pathOf(int digit) const;

    // dir/backup/<name>: a set of ten weights kept aside ("last", "first").
    WeightFolder backupSet(const std::string& name) const;

    // Neuron n of the bank from pathOf(n), for n = 0 to 9 in turn; a file is
    // missing only when nothing of its name is there or a directory is (a
    // dangling link, and a file that cannot even be looked at, are there,
    // and fail to load). ZeroNeuron: never throws for a file; every
    // failure's message is in failures, its neuron has zero weights and the
    // bank keeps its file (NeuronBank::keepsFile). Refused: throws FileError
    // when dir is not a folder or naming the first file that is missing or
    // fails to load. While a change of the folder is left unfinished
    // (hasInterruptedChange) the files may be a mix of two sets: Refused
    // throws, ZeroNeuron loads them but keeps every file, and says why.
    Loaded load(Missing rule) const;

    // The recogniser's shut-down: saves neuron n to pathOf(n) for every n
    // whose file the bank does not keep. A file that cannot be written costs
    // only itself: returns the failures' messages, the others are saved.
    std::vector<std::string> save(const NeuronBank& bank) const;

    // Creates the folder (and any above it) if missing, then writes all ten
    // files in digit order. Throws FileError ("Cannot create folder ..." or
    // the first file's) and stops there.
    void write(const NeuronBank& bank) const;

    // Replaces, as one FolderChange named what, the ten files with weights
    // (when not null) and the backup set of each name with its bank. Throws
    // FileError with nothing changed when anything cannot be written.
    void replaceSets(const std::string& what, const NeuronBank* weights,
                     const std::vector<std::pair<std::string, const NeuronBank*>>& backups) const;

    // The recogniser's start. Finishes or undoes a change that was cut off
    // (recoverWorkingFolder), holds the folder shared so that no teaching
    // replaces the weights while it runs, clears the temporary files of cut
    // off saves, and loads as Missing::ZeroNeuron. Never throws for files:
    // when the folder stays busy (LockPatience) or a change cannot be
    // finished, the bank keeps every file and failures say why.
    struct Opened {
        std::unique_ptr<FolderLock> lock; // null when the folder was busy: nothing may be saved then
        Loaded loaded;
        std::vector<std::string> notices; // what was finished or undone
    };
    Opened open() const;

    // Removes what saves of this folder's files (in it and in backup/) left
    // behind when a crash cut them off. Never fails: a leftover is harmless.
    void removeSaveLeftovers() const noexcept;

private:
    bool missing(const std::string& path) const;

    std::string dir_;
    ChangeStep step_;
};
