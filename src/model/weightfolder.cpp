#include "weightfolder.h"

#include <exception>
#include <filesystem>
#include <system_error>

#include "errors.h"
#include "fileio.h"
#include "weightfile.h"

namespace {

std::string unfinishedChange(const std::string& dir)
{
    return "The weights in \"" + expandFileName(dir) + "\" are in the middle of a change that was cut off and "
           "could not be finished; they may be a mix of two sets and are left as they are";
}

std::vector<std::pair<std::string, Bytes>> filesOf(const NeuronBank& bank)
{
    std::vector<std::pair<std::string, Bytes>> files;
    for (int digit = 0; digit < NeuronCount; ++digit)
        files.emplace_back(weightFileName(digit), encodeWeights(bank[digit].Header, bank[digit].Weights));
    return files;
}

} // namespace

WeightFolder::WeightFolder(std::string dir, ChangeStep step)
    : dir_(std::move(dir)), step_(std::move(step))
{
}

std::string WeightFolder::pathOf(int digit) const
{
    return (std::filesystem::path(dir_) / weightFileName(digit)).string();
}

WeightFolder WeightFolder::backupSet(const std::string& name) const
{
    return WeightFolder((std::filesystem::path(dir_) / "backup" / name).string(), step_);
}

// The one test of whether a weight file is there: loading and the rules
// above follow it.
bool WeightFolder::missing(const std::string& path) const
{
    return !fileExists(path);
}

WeightFolder::Loaded WeightFolder::load(Missing rule) const
{
    Loaded loaded;
    if (rule == Missing::Refused) {
        std::error_code error;
        if (!std::filesystem::is_directory(dir_.empty() ? "." : dir_, error))
            throw FileError("\"" + expandFileName(dir_) + "\" is not a folder of weight files");
    }
    const bool unfinished = hasInterruptedChange(dir_);
    if (unfinished && rule == Missing::Refused)
        throw FileError(unfinishedChange(dir_));
    for (int digit = 0; digit < NeuronCount; ++digit) {
        const std::string path = pathOf(digit);
        TNeyron& neuron = loaded.bank[digit];
        if (missing(path)) {
            if (rule == Missing::Refused)
                throw FileError("Weight file \"" + expandFileName(path) + "\" does not exist; a folder of weights "
                                "holds all ten, 0.hlt ... 9.hlt");
            continue;
        }
        if (rule == Missing::Refused) {
            neuron.LoadFromFile(path);
            continue;
        }
        try {
            neuron.LoadFromFile(path);
        } catch (const std::exception& error) {
            // Fresh zeros must not overwrite a file that may still hold good
            // weights, unless this neuron learns something.
            neuron = TNeyron(InputCount);
            loaded.bank.keepFile(digit);
            loaded.failures.push_back(error.what());
        }
    }
    if (unfinished) {
        for (int digit = 0; digit < NeuronCount; ++digit)
            loaded.bank.keepFile(digit);
        loaded.failures.push_back(unfinishedChange(dir_));
    }
    return loaded;
}

std::vector<std::string> WeightFolder::save(const NeuronBank& bank) const
{
    std::vector<std::string> failures;
    for (int digit = 0; digit < NeuronCount; ++digit) {
        if (bank.keepsFile(digit))
            continue;
        try {
            bank[digit].SaveToFile(pathOf(digit));
        } catch (const std::exception& error) {
            // One file that cannot be written must not cost the others.
            failures.push_back(error.what());
        }
    }
    return failures;
}

void WeightFolder::write(const NeuronBank& bank) const
{
    createFolder(dir_);
    for (int digit = 0; digit < NeuronCount; ++digit)
        bank[digit].SaveToFile(pathOf(digit));
}

void WeightFolder::replaceSets(const std::string& what, const NeuronBank* weights,
                               const std::vector<std::pair<std::string, const NeuronBank*>>& backups) const
{
    FolderChange change(dir_, what, step_);
    if (weights)
        for (auto& [name, bytes] : filesOf(*weights))
            change.replaceFile(name, std::move(bytes));
    for (const auto& [name, bank] : backups)
        change.replaceFolder((std::filesystem::path("backup") / name).string(), filesOf(*bank));
    change.commit();
}

WeightFolder::Opened WeightFolder::open() const
{
    Opened opened;
    try {
        const std::string done = recoverWorkingFolder(dir_);
        if (!done.empty())
            opened.notices.push_back(done);
    } catch (const std::exception& error) {
        // The files are read all the same; load keeps them while the change is left.
        opened.loaded.failures.push_back(error.what());
    }
    auto lock = std::make_unique<FolderLock>(dir_, FolderLock::Kind::Shared, LockPatience);
    if (!lock->held()) {
        // Another program is changing the weights: reading them now could
        // catch half of its change, and writing them at close would undo it.
        for (int digit = 0; digit < NeuronCount; ++digit)
            opened.loaded.bank.keepFile(digit);
        opened.loaded.failures.push_back(
            folderInUse(dir_) + ". The recogniser starts without them and will not write them; close it and "
            "start it again when the other program has finished");
        return opened;
    }
    opened.lock = std::move(lock);
    removeSaveLeftovers();
    Loaded loaded = load(Missing::ZeroNeuron);
    opened.loaded.bank = std::move(loaded.bank);
    opened.loaded.failures.insert(opened.loaded.failures.end(), loaded.failures.begin(), loaded.failures.end());
    return opened;
}

void WeightFolder::removeSaveLeftovers() const noexcept
{
    try {
        ::removeSaveLeftovers(dir_);
        // backup/ is the folder's own unless it leads elsewhere.
        const std::filesystem::path backup = std::filesystem::path(dir_) / "backup";
        std::error_code error;
        if (std::filesystem::symlink_status(backup, error).type() == std::filesystem::file_type::directory)
            ::removeSaveLeftovers(backup.string());
    } catch (...) {
        // Only building the names can throw (out of memory): nothing to clear then.
    }
}
