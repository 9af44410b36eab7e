#include "teaching.h"

#include <cerrno>
#include <chrono>
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <sys/stat.h>

#include "fileio.h"
#include "weightfolder.h"

namespace {

std::string setName(BackupSet which)
{
    return which == BackupSet::Last ? "last" : "first";
}

std::string inBackup(const std::string& dir, const std::string& name)
{
    return (std::filesystem::path(dir) / "backup" / name).string();
}

// Only "no such file" says a set is not there: a set that cannot be looked
// at is there, and is never made again over what it may hold.
bool isThere(const std::string& path)
{
    struct stat st;
    return ::lstat(path.c_str(), &st) == 0 || errno != ENOENT;
}

// True when path is there, false when nothing is; throws FileError when it
// cannot be told (a disk error), so that no set is made or left out on a guess.
bool isThereForSure(const std::string& path)
{
    struct stat st;
    if (::lstat(path.c_str(), &st) == 0)
        return true;
    if (errno == ENOENT)
        return false;
    throw FileError("Cannot open file \"" + expandFileName(path) + "\". " + systemErrorText(errno));
}

// Takes dir's lock exclusively, or says who keeps it.
std::unique_ptr<FolderLock> lockForChange(const std::string& dir)
{
    auto lock = std::make_unique<FolderLock>(dir, FolderLock::Kind::Exclusive, std::chrono::milliseconds(0));
    if (lock->held())
        return lock;
    // A recogniser holds the folder shared for as long as it runs: no use waiting for it.
    if (FolderLock(dir, FolderLock::Kind::Shared, std::chrono::milliseconds(0)).held())
        throw FolderBusyError("The recogniser is running in this folder and would write its old weights "
                              "back when it closes. Close it first, then try again");
    // Another teaching, a restore or the launcher's first copy: moments.
    lock = std::make_unique<FolderLock>(dir, FolderLock::Kind::Exclusive, LockPatience);
    if (!lock->held())
        throw FolderBusyError(folderInUse(dir) + ". Try again when it has finished");
    return lock;
}

} // namespace

std::string backupFolder(const std::string& dir, BackupSet which)
{
    const std::string named = inBackup(dir, setName(which));
    // A folder taught before there were two sets keeps its last one right in backup/.
    if (which == BackupSet::Last && !isThere(named) && fileExists(inBackup(dir, "0.hlt")))
        return inBackup(dir, "");
    return named;
}

bool hasBackup(const std::string& dir, BackupSet which)
{
    return fileExists((std::filesystem::path(backupFolder(dir, which)) / "0.hlt").string());
}

TeachResult teachFolder(const std::string& dir, const std::vector<Drawing>& drawings, const AdaptOptions& options,
                        const ChangeStep& step)
{
    if (drawings.empty())
        throw std::invalid_argument("no drawings to learn from");
    const auto started = std::chrono::steady_clock::now();
    const auto lock = lockForChange(dir);
    TeachResult result;
    result.recovered = finishInterruptedChange(dir);
    const WeightFolder folder(dir, step);
    const NeuronBank current = folder.load(WeightFolder::Missing::Refused).bank;

    result.check = crossValidate(current, drawings, 5, options);
    NeuronBank adapted = current;
    adaptNeurons(adapted, drawings, options);

    std::vector<std::pair<std::string, const NeuronBank*>> backups = {{setName(BackupSet::Last), &current}};
    NeuronBank older;
    if (!isThereForSure(inBackup(dir, setName(BackupSet::First)))) {
        // The weights from before the first teaching: the one backup an
        // older version kept, when it is whole, else these.
        const NeuronBank* first = &current;
        if (fileExists(inBackup(dir, "0.hlt"))) {
            try {
                older = WeightFolder(inBackup(dir, "")).load(WeightFolder::Missing::Refused).bank;
                first = &older;
            } catch (const FileError&) {
            }
        }
        backups.emplace_back(setName(BackupSet::First), first);
    }
    folder.replaceSets("teaching", &adapted, backups);
    result.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    return result;
}

std::string restoreBackup(const std::string& dir, BackupSet which, const ChangeStep& step)
{
    const auto lock = lockForChange(dir);
    const std::string recovered = finishInterruptedChange(dir);
    const WeightFolder folder(dir, step);
    const NeuronBank saved = WeightFolder(backupFolder(dir, which)).load(WeightFolder::Missing::Refused).bank;
    // The current files must be readable too: what cannot be read is never
    // overwritten.
    folder.load(WeightFolder::Missing::Refused);
    folder.replaceSets("restore of earlier weights", &saved, {});
    return recovered;
}
