/*
 * Replaces a folder's ten weight files with adapted or backed-up weights so that the folder never
 * ends up with a mix of two sets. teachFolder takes an exclusive FolderLock, loads the current
 * set, cross-validates and adapts a copy, writes the current set to backup/, then hands both sets
 * to replaceWeightFiles. restoreBackup loads the backup and current sets under the same lock and
 * replaces with the backup. replaceWeightFiles writes one file at a time. On a FileError it
 * rewrites the previous weights into the files already replaced, then rethrows.
 */
#include "teaching.h"

#include <chrono>
#include <filesystem>
#include <stdexcept>
#include <system_error>

#include "fileio.h"
#include "folderlock.h"
#include "weightfile.h"

namespace {

std::string pathIn(const std::string& dir, int digit)
{
    // Digit 3 in "w" gives "w/3.hlt".
    return (std::filesystem::path(dir) / weightFileName(digit)).string();
}

void lockOrRefuse(FolderLock& lock)
{
    // Runs before any file is read or written, so a refused call changes nothing.
    if (!lock.held())
        throw FolderBusyError("The recogniser is running in this folder and would write its old weights "
                              "back when it closes. Close it first, then try again");
}

void saveAll(const std::string& dir, const std::vector<TNeyron>& neurons)
{
    std::error_code error;
    // The error_code overload reports failure instead of throwing, and a folder that already
    // exists is no error.
    std::filesystem::create_directories(dir, error);
    if (error)
        throw FileError("Cannot create folder \"" + expandFileName(dir) + "\". " + systemErrorText(error.value()));
    // A FileError here stops the backup part-way, but dir itself has not been touched yet.
    for (int digit = 0; digit < NeuronCount; ++digit)
        neurons[std::size_t(digit)].SaveToFile(pathIn(dir, digit));
}

} // namespace

void replaceWeightFiles(const std::string& dir, const std::vector<TNeyron>& neurons,
                        const std::vector<TNeyron>& previous, const SaveNeuron& save)
{
    // Checked before the first write, so a wrong size changes no file.
    if (neurons.size() != std::size_t(NeuronCount) || previous.size() != std::size_t(NeuronCount))
        throw std::invalid_argument("replaceWeightFiles needs one neuron per digit, old and new");
    for (int digit = 0; digit < NeuronCount; ++digit) {
        try {
            save(neurons[std::size_t(digit)], pathIn(dir, digit));
        } catch (const FileError&) {
            // Only digits below the failed one are put back: a failure at digit 4 rewrites 0 to 3
            // from previous.
            for (int back = 0; back < digit; ++back) {
                try {
                    save(previous[std::size_t(back)], pathIn(dir, back));
                } catch (const FileError&) {
                    // The backup still holds them; the first error is the one to report.
                }
            }
            // Rethrows the original error, not one from the put-back loop.
            throw;
        }
    }
}

std::string backupFolder(const std::string& dir)
{
    return (std::filesystem::path(dir) / "backup").string();
}

std::vector<TNeyron> loadWeightFolder(const std::string& dir)
{
    std::vector<TNeyron> neurons(NeuronCount, TNeyron(InputCount));
    for (int digit = 0; digit < NeuronCount; ++digit) {
        const std::string name = pathIn(dir, digit);
        // LoadFromFile returns silently on a missing file, which would leave zero weights. This
        // check turns that case into an error.
        if (!fileExists(name))
            throw FileError("Cannot open file \"" + expandFileName(name) + "\". No such file");
        neurons[std::size_t(digit)].LoadFromFile(name);
    }
    return neurons;
}

TeachResult teachFolder(const std::string& dir, const std::vector<Drawing>& drawings, const AdaptOptions& options)
{
    if (drawings.empty())
        throw std::invalid_argument("no drawings to learn from");
    const auto started = std::chrono::steady_clock::now();
    FolderLock lock(dir, FolderLock::Kind::Exclusive, false);
    lockOrRefuse(lock);
    const std::vector<TNeyron> current = loadWeightFolder(dir);

    TeachResult result;
    result.check = crossValidate(current, drawings, 5, options);
    // Adapting a copy keeps current intact for the backup and for putting files back.
    std::vector<TNeyron> adapted = current;
    adaptNeurons(adapted, drawings, options);

    // Writing the backup first means a backup failure leaves dir with its old weights.
    saveAll(backupFolder(dir), current);
    replaceWeightFiles(dir, adapted, current);
    result.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    return result;
}

void restoreBackup(const std::string& dir)
{
    FolderLock lock(dir, FolderLock::Kind::Exclusive, false);
    lockOrRefuse(lock);
    // Loading the backup first makes a missing or unreadable backup throw before anything is
    // written.
    const std::vector<TNeyron> saved = loadWeightFolder(backupFolder(dir));
    // The current files must be readable too: what cannot be read is never
    // overwritten, and a failure puts them back.
    const std::vector<TNeyron> current = loadWeightFolder(dir);
    replaceWeightFiles(dir, saved, current);
}
