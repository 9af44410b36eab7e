#include "teaching.h"

#include <chrono>
#include <stdexcept>

#include "folderlock.h"
#include "weightfolder.h"

namespace {

void lockOrRefuse(FolderLock& lock)
{
    if (!lock.held())
        throw FolderBusyError("The recogniser is running in this folder and would write its old weights "
                              "back when it closes. Close it first, then try again");
}

} // namespace

std::string backupFolder(const std::string& dir)
{
    return WeightFolder(dir).backup().dir();
}

TeachResult teachFolder(const std::string& dir, const std::vector<Drawing>& drawings, const AdaptOptions& options)
{
    if (drawings.empty())
        throw std::invalid_argument("no drawings to learn from");
    const auto started = std::chrono::steady_clock::now();
    FolderLock lock(dir, FolderLock::Kind::Exclusive, false);
    lockOrRefuse(lock);
    const WeightFolder folder(dir);
    const NeuronBank current = folder.load(WeightFolder::Missing::Refused).bank;

    TeachResult result;
    result.check = crossValidate(current, drawings, 5, options);
    NeuronBank adapted = current;
    adaptNeurons(adapted, drawings, options);

    folder.replaceKeepingBackup(adapted, current);
    result.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    return result;
}

void restoreBackup(const std::string& dir)
{
    FolderLock lock(dir, FolderLock::Kind::Exclusive, false);
    lockOrRefuse(lock);
    const WeightFolder folder(dir);
    const NeuronBank saved = folder.backup().load(WeightFolder::Missing::Refused).bank;
    // The current files must be readable too: what cannot be read is never
    // overwritten, and a failure puts them back.
    const NeuronBank current = folder.load(WeightFolder::Missing::Refused).bank;
    folder.replace(saved, current);
}
