/*
 * Answers questions about a working folder without changing it. recogniserRunning probes the
 * folder lock twice without waiting, and tells a recogniser's shared hold from a change's
 * exclusive one. The restore functions check whether the backup sets exist and phrase them for the
 * user. The first-teaching set is compared byte for byte with the shipped defaults only when a
 * defaults folder is given.
 */
#include "folderstate.h"

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "folderlock.h"
#include "fileio.h"

namespace {

std::string weightName(int n)
{
    return std::to_string(n) + ".hlt";
}

// Only badbit counts as a read error. Reading to the end sets eofbit, which is expected.
bool readWhole(const std::filesystem::path& path, std::string& bytes)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return false;
    bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return !in.bad();
}

// True when the ten weight files of a and b are there and alike byte for byte.
bool sameWeights(const std::string& a, const std::string& b)
{
    // Stops at the first file that is missing, unreadable or different in either folder, so ten
    // matching files are needed for true.
    for (int n = 0; n < 10; ++n) {
        std::string left, right;
        if (!readWhole(std::filesystem::path(a) / weightName(n), left)
            || !readWhole(std::filesystem::path(b) / weightName(n), right) || left != right)
            return false;
    }
    return true;
}

} // namespace

bool recogniserRunning(const std::string& dir)
{
    // Each probe is a temporary lock that lives only for its own expression. If nobody holds the
    // folder, the exclusive probe succeeds and no recogniser is running.
    if (FolderLock(dir, FolderLock::Kind::Exclusive, std::chrono::milliseconds(0)).held())
        return false;
    // Kept out: a recogniser holds the folder shared, a change exclusively.
    return FolderLock(dir, FolderLock::Kind::Shared, std::chrono::milliseconds(0)).held();
}

std::string restoreWords(const std::string& dir, BackupSet which, const std::string& defaultsDir)
{
    // The last set always gets the same words, so defaultsDir is not read for it.
    if (which == BackupSet::Last)
        return "the weights before your last teaching";
    // With no shipped weights to compare against, the words stay neutral about where the first set
    // came from.
    if (defaultsDir.empty())
        return "the weights from before your first teaching";
    if (sameWeights(backupFolder(dir, BackupSet::First), defaultsDir))
        return "the weights the program came with";
    return "the weights this folder had before your first teaching";
}

std::vector<RestoreChoice> restoreChoices(const std::string& dir, const std::string& defaultsDir)
{
    std::vector<RestoreChoice> choices;
    // Last goes before First, so the most recent teaching is offered first.
    if (hasBackup(dir, BackupSet::Last))
        choices.push_back({BackupSet::Last, restoreWords(dir, BackupSet::Last), "last"});
    if (hasBackup(dir, BackupSet::First))
        choices.push_back({BackupSet::First, restoreWords(dir, BackupSet::First, defaultsDir), "original"});
    return choices;
}

std::string nothingToRestore(const std::string& dir, BackupSet which)
{
    const std::string folder = expandFileName(dir);
    if (!hasBackup(dir, BackupSet::Last) && !hasBackup(dir, BackupSet::First))
        return "There is nothing to restore: the weights in \"" + folder
               + "\" have not been taught, so no earlier ones are kept there";
    // At least one set is kept here, but not the one asked for. restoreWords gets no defaultsDir,
    // so a missing first set is named in neutral words.
    return "There is nothing to restore: \"" + expandFileName(backupFolder(dir, which))
           + "\" does not hold " + restoreWords(dir, which);
}
