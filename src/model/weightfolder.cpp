#include "weightfolder.h"

#include <exception>
#include <filesystem>
#include <system_error>

#include "errors.h"
#include "fileio.h"
#include "weightfile.h"

WeightFolder::WeightFolder(std::string dir, SaveNeuron save)
    : dir_(std::move(dir)), save_(std::move(save))
{
    if (!save_)
        save_ = [](const TNeyron& neuron, const std::string& path) { neuron.SaveToFile(path); };
}

std::string WeightFolder::pathOf(int digit) const
{
    return (std::filesystem::path(dir_) / weightFileName(digit)).string();
}

WeightFolder WeightFolder::backup() const
{
    return WeightFolder((std::filesystem::path(dir_) / "backup").string(), save_);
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
    return loaded;
}

std::vector<std::string> WeightFolder::save(const NeuronBank& bank) const
{
    std::vector<std::string> failures;
    for (int digit = 0; digit < NeuronCount; ++digit) {
        if (bank.keepsFile(digit))
            continue;
        try {
            save_(bank[digit], pathOf(digit));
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
        save_(bank[digit], pathOf(digit));
}

void WeightFolder::replace(const NeuronBank& next, const NeuronBank& previous) const
{
    for (int digit = 0; digit < NeuronCount; ++digit) {
        try {
            save_(next[digit], pathOf(digit));
        } catch (const FileError&) {
            for (int back = 0; back < digit; ++back) {
                try {
                    save_(previous[back], pathOf(back));
                } catch (const FileError&) {
                    // The backup still holds them; the first error is the one to report.
                }
            }
            throw;
        }
    }
}

void WeightFolder::replaceKeepingBackup(const NeuronBank& next, const NeuronBank& previous) const
{
    backup().write(previous);
    replace(next, previous);
}

void WeightFolder::removeSaveLeftovers() const noexcept
{
    try {
        std::vector<std::string> paths;
        for (int digit = 0; digit < NeuronCount; ++digit)
            paths.push_back(pathOf(digit));
        ::removeSaveLeftovers(paths);
    } catch (...) {
        // Only building the names can throw (out of memory): nothing to clear then.
    }
}
