/*
 * Carries out a change to several files and folders of a working folder as one step that survives
 * a crash, and finishes or undoes such a change when the program next starts. FolderChange
 * collects the new contents. commit then plans a "new" temporary beside each target, writes a
 * record in state prepared, writes and flushes the temporaries, and rewrites the record as
 * committed. It then installs each temporary by renaming it over its target, first moving an old
 * folder aside to an "old" name. The record decides the outcome after a cut: with no record,
 * temporaries are leftovers; prepared means roll back; committed means carry out. At start,
 * recoverWorkingFolder takes the folder's exclusive lock, checks every record line against the
 * names a change would write, replays or rolls back, and then clears leftover temporaries.
 */
#include "folderchange.h"

#include <cerrno>
#include <cstring>
#include <dirent.h>
#include <filesystem>
#include <random>
#include <set>
#include <sys/stat.h>
#include <unistd.h>

#include "errors.h"
#include "folderlock.h"

namespace fs = std::filesystem;

namespace {

// The first line every record carries; readRecord refuses a record that starts with anything else.
constexpr const char* RecordHeader = "ormiquent change 1";
// A record names a few dozen paths; anything much larger is no record of ours.
constexpr std::uint64_t RecordLimit = 1 << 16;

// File replaces a file by rename. Create links a new file where nothing is and leaves a file
// already there. Folder swaps a whole folder, moving the old one to its trash name first.
enum class Kind { File, Create, Folder };

// One line of the record, its paths as written there.
struct Entry {
    Kind kind = Kind::File;
    // staged is the "new" temporary and target the name it ends up under. Both are relative to the
    // working folder unless absolute, as a file reached through a link is.
    std::string staged;
    std::string target;
    std::string trash; // folders only
};

// what is the change's name for the start-up message; committed chooses carrying out over rolling
// back.
struct Record {
    std::string what;
    bool committed = false;
    std::vector<Entry> entries;
};

// An empty dir stands for the current directory.
std::string folderOrDot(const std::string& dir)
{
    return dir.empty() ? std::string(".") : dir;
}

// A path of the record made usable from the current directory.
std::string inFolder(const std::string& dir, const std::string& path)
{
    // Example: dir "w" and "a.txt" give "w/a.txt", and dir "" gives "./a.txt". An absolute path,
    // as recorded for a file behind a link, is kept as it is.
    if (!path.empty() && path[0] == '/')
        return path;
    return (fs::path(folderOrDot(dir)) / path).string();
}

std::string recordPath(const std::string& dir)
{
    return inFolder(dir, ChangeRecordName);
}

std::string quotedPath(const std::string& path)
{
    return "\"" + expandFileName(path) + "\"";
}

[[noreturn]] void throwSystem(const char* what, const std::string& path, int err)
{
    throw FileError(std::string(what) + " " + quotedPath(path) + ". " + systemErrorText(err));
}

// What stands at path, not following a link: its st_mode's type bits, or 0
// when nothing does. Any other failure to look is an error: a disk that
// cannot say what is there must not be taken for an empty place.
mode_t typeAt(const std::string& path)
{
    struct stat st;
    // lstat, so a link is reported as S_IFLNK and never followed.
    if (::lstat(path.c_str(), &st) == 0)
        return st.st_mode & S_IFMT;
    if (errno == ENOENT)
        return 0;
    throwSystem("Cannot open file", path, errno);
}

std::string randomLetters()
{
    // 62 letters and digits; sizeof also counts the closing NUL, hence the minus one.
    static const char alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    std::random_device device;
    std::string letters;
    for (int i = 0; i < 6; ++i)
        letters += alphabet[device() % (sizeof alphabet - 1)];
    return letters;
}

std::string temporaryName(const std::string& name, const char* kind, const std::string& letters)
{
    std::string pattern = temporaryPattern(name, kind);
    // The pattern ends in six Xs, which are overwritten with letters. One draw of letters
    // therefore gives the same tail to every temporary of a plan.
    return pattern.replace(pattern.size() - letters.size(), letters.size(), letters);
}

// The name a temporary entry stands in for: ".3.hlt.ormiquent-new-Ab12Cd"
// gives "3.hlt".
std::string standsFor(const std::string& temporary)
{
    const std::string kind = temporaryKind(temporary);
    // Worked: ".3.hlt.ormiquent-new-Ab12Cd" is 27 characters and tail is 11 + 3 + 1 + 6 = 21, so
    // substr(1, 5) gives "3.hlt", skipping the leading dot. A name of no kind gives empty.
    const std::size_t tail = std::strlen(".ormiquent-") + kind.size() + 1 + 6;
    return kind.empty() ? std::string() : temporary.substr(1, temporary.size() - 1 - tail);
}

std::string parentOf(const std::string& path)
{
    return fs::path(path).parent_path().string();
}

std::string lastPart(const std::string& path)
{
    return fs::path(path).filename().string();
}

void removeTree(const std::string& path) noexcept
{
    // Never follows a link: a link inside is removed, not what it leads to.
    std::error_code ignored;
    fs::remove_all(path, ignored);
}

// Removes the "new" and "old" temporaries of changes that died in folder.
void removeOrphansIn(const std::string& folder) noexcept
{
    DIR* dir = ::opendir(folder.c_str());
    if (!dir)
        return;
    // Names are gathered first and removed only after the stream is closed, so the folder does not
    // change while readdir walks it.
    std::vector<std::string> doomed;
    while (const dirent* entry = ::readdir(dir)) {
        // Only the "new" and "old" kinds are taken here; "save" files are not touched.
        const std::string kind = temporaryKind(entry->d_name);
        if (kind == "new" || kind == "old")
            doomed.push_back((fs::path(folder) / entry->d_name).string());
    }
    ::closedir(dir);
    for (const std::string& path : doomed)
        removeTree(path);
}

bool hasOrphansIn(const std::string& folder)
{
    // A folder that cannot be opened counts as having none; the walk stops at the first match.
    DIR* dir = ::opendir(folder.c_str());
    if (!dir)
        return false;
    bool found = false;
    while (const dirent* entry = ::readdir(dir)) {
        const std::string kind = temporaryKind(entry->d_name);
        if (kind == "new" || kind == "old") {
            found = true;
            break;
        }
    }
    ::closedir(dir);
    return found;
}

// The working folder and, when it is a folder of its own, its backup/: the
// only places a change leaves temporaries that a later start clears.
std::vector<std::string> cleanedFolders(const std::string& dir)
{
    std::vector<std::string> folders = {folderOrDot(dir)};
    const std::string backup = inFolder(dir, "backup");
    struct stat st;
    // lstat, so a link named backup is not followed and cleaning stays within these two folders.
    if (::lstat(backup.c_str(), &st) == 0 && S_ISDIR(st.st_mode))
        folders.push_back(backup);
    return folders;
}

bool hasOrphans(const std::string& dir)
{
    for (const std::string& folder : cleanedFolders(dir))
        if (hasOrphansIn(folder))
            return true;
    return false;
}

void removeOrphans(const std::string& dir) noexcept
{
    try {
        for (const std::string& folder : cleanedFolders(dir))
            removeOrphansIn(folder);
    } catch (...) {
        // Out of memory for a name: the leftovers wait for the next start.
    }
}

bool fitsOnALine(const std::string& text)
{
    // Tabs separate fields and line breaks end lines in the record, so a value holding either
    // would change its meaning on reading.
    return text.find_first_of("\n\t") == std::string::npos;
}

std::string recordText(const Record& record)
{
    // Example: a prepared change "save" with one file gives "ormiquent change 1", "what save",
    // "state prepared" and then "file", staged and target joined by tabs, each line ending in a
    // line break.
    std::string text = std::string(RecordHeader) + "\nwhat " + record.what + "\nstate "
                       + (record.committed ? "committed" : "prepared") + "\n";
    for (const Entry& entry : record.entries) {
        switch (entry.kind) {
        case Kind::File:
            text += "file\t" + entry.staged + "\t" + entry.target + "\n";
            break;
        case Kind::Create:
            text += "create\t" + entry.staged + "\t" + entry.target + "\n";
            break;
        case Kind::Folder:
            text += "folder\t" + entry.staged + "\t" + entry.target + "\t" + entry.trash + "\n";
            break;
        }
    }
    return text;
}

// Replaces the record whole: a new file flushed to disk, renamed over the
// old record (never through a link of that name), the folder flushed.
void writeRecordFile(const std::string& dir, const Record& record)
{
    const std::string text = recordText(record);
    // The record is written under its own "save" temporary and renamed, so it is replaced whole.
    // rename replaces a link of the record's name instead of writing through it.
    const std::string temporary = inFolder(dir, temporaryName("ormiquent-change", "save", randomLetters()));
    writeNewFile(temporary, Bytes(text.begin(), text.end()));
    const std::string path = recordPath(dir);
    if (::rename(temporary.c_str(), path.c_str()) != 0) {
        const int err = errno;
        ::unlink(temporary.c_str());
        throwSystem("Cannot create file", path, err);
    }
    // Without flushing the folder, a crash could lose the rename and leave the previous record on
    // disk.
    if (!syncFolder(folderOrDot(dir)))
        throwSystem("Cannot create file", path, errno);
}

[[noreturn]] void throwDamaged(const std::string& dir, const std::string& why)
{
    throw FileError("The record of an interrupted change " + quotedPath(recordPath(dir)) + " " + why
                    + ". The weights are left as they are: remove the record to use them so");
}

bool isPlainRelative(const std::string& path)
{
    // Example: "backup/x" passes; "/x", "../x", "a/./b" and "a/" fail, the last because its final
    // part is empty.
    if (path.empty() || path[0] == '/')
        return false;
    for (const fs::path& part : fs::path(path))
        if (part.empty() || part == "." || part == "..")
            return false;
    return true;
}

// Refuses a line that is not one this program writes: a record must not be
// a way to rename anything anywhere.
void checkEntry(const std::string& dir, const Entry& entry)
{
    const std::string stagedName = lastPart(entry.staged);
    const bool sameFolder = parentOf(entry.staged) == parentOf(entry.target);
    // staged[0] exists because readRecord refuses empty names before calling this.
    const bool placed = entry.staged[0] == '/' || isPlainRelative(entry.staged);
    // The staged name must be a "new" temporary in the same folder as its target.
    if (!sameFolder || !placed || temporaryKind(stagedName) != "new")
        throwDamaged(dir, "names \"" + entry.staged + "\", which is no new file of a change");
    if (entry.kind == Kind::Folder) {
        // A folder entry must be wholly relative, its trash an "old" temporary beside the target,
        // and both temporaries must stand for the target's own last part.
        if (!isPlainRelative(entry.target) || !isPlainRelative(entry.trash) || parentOf(entry.trash) != parentOf(entry.target)
            || temporaryKind(lastPart(entry.trash)) != "old" || standsFor(lastPart(entry.trash)) != lastPart(entry.target)
            || standsFor(stagedName) != lastPart(entry.target))
            throwDamaged(dir, "names the folder \"" + entry.target + "\" in a way no change does");
        return;
    }
    if (isPlainRelative(entry.target)) {
        // A file of the working folder itself.
        if (entry.target.find('/') != std::string::npos || standsFor(stagedName) != entry.target)
            throwDamaged(dir, "names the file \"" + entry.target + "\" in a way no change does");
        return;
    }
    // The file a link of the working folder leads to.
    const std::string link = inFolder(dir, standsFor(stagedName));
    char* resolved = ::realpath(link.c_str(), nullptr);
    const std::string target = resolved ? resolved : "";
    std::free(resolved);
    if (entry.kind != Kind::File || entry.target[0] != '/' || target != entry.target)
        throwDamaged(dir, "names the file \"" + entry.target + "\", which no link of the folder leads to");
}

std::vector<std::string> splitTabs(const std::string& line)
{
    // Always at least one field: "a\tb" gives "a" and "b", and "" gives one empty field, so
    // fields[0] exists in readRecord.
    std::vector<std::string> fields;
    std::size_t start = 0;
    for (;;) {
        const std::size_t tab = line.find('\t', start);
        fields.push_back(line.substr(start, tab == std::string::npos ? std::string::npos : tab - start));
        if (tab == std::string::npos)
            return fields;
        start = tab + 1;
    }
}

Record readRecord(const std::string& dir)
{
    const std::string path = recordPath(dir);
    // typeAt uses lstat, so a link standing in the record's place is refused.
    if (typeAt(path) != S_IFREG)
        throwDamaged(dir, "is not a regular file");
    const Bytes bytes = readRegularFile(path, RecordLimit);
    const std::string text(bytes.begin(), bytes.end());
    std::vector<std::string> lines;
    std::size_t start = 0;
    // Every line, the last included, must end in a line break; text ending elsewhere counts as cut
    // short. An empty file gives no lines and fails the header test.
    while (start < text.size()) {
        const std::size_t end = text.find('\n', start);
        if (end == std::string::npos)
            throwDamaged(dir, "is cut short");
        lines.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    if (lines.size() < 3 || lines[0] != RecordHeader || lines[1].rfind("what ", 0) != 0
        || (lines[2] != "state prepared" && lines[2] != "state committed"))
        throwDamaged(dir, "does not begin as this program writes it");
    Record record;
    // substr(5) drops "what ".
    record.what = lines[1].substr(5);
    record.committed = lines[2] == "state committed";
    for (std::size_t i = 3; i < lines.size(); ++i) {
        const std::vector<std::string> fields = splitTabs(lines[i]);
        Entry entry;
        // The field count decides too: for example, a file line with a fourth field is refused.
        if (fields[0] == "file" && fields.size() == 3)
            entry.kind = Kind::File;
        else if (fields[0] == "create" && fields.size() == 3)
            entry.kind = Kind::Create;
        else if (fields[0] == "folder" && fields.size() == 4)
            entry.kind = Kind::Folder;
        else
            throwDamaged(dir, "has a line " + std::to_string(i + 1) + " this program does not write");
        entry.staged = fields[1];
        entry.target = fields[2];
        if (entry.kind == Kind::Folder)
            entry.trash = fields[3];
        if (entry.staged.empty() || entry.target.empty())
            throwDamaged(dir, "has an empty name on line " + std::to_string(i + 1));
        // Every line is checked before anything acts on it, so one bad line stops the whole record
        // before any rename.
        checkEntry(dir, entry);
        record.entries.push_back(entry);
    }
    return record;
}

void renameOrThrow(const char* what, const std::string& from, const std::string& to)
{
    if (::rename(from.c_str(), to.c_str()) != 0)
        throwSystem(what, to, errno);
}

// Puts one entry's new file or folder in place, skipping what is done.
void install(const std::string& dir, const Entry& entry)
{
    const std::string staged = inFolder(dir, entry.staged);
    const std::string target = inFolder(dir, entry.target);
    const mode_t stagedType = typeAt(staged);
    // This is what lets carryOut run again over a record that was partly carried out: each
    // installed entry is skipped.
    if (stagedType == 0)
        return;  // installed before the cut
    switch (entry.kind) {
    case Kind::File:
        if (stagedType != S_IFREG)
            throwDamaged(dir, "names \"" + entry.staged + "\", which is not a regular file");
        // rename replaces the target in one step, so a cut leaves either the old file or the new
        // one.
        renameOrThrow("Cannot create file", staged, target);
        return;
    case Kind::Create:
        if (stagedType != S_IFREG)
            throwDamaged(dir, "names \"" + entry.staged + "\", which is not a regular file");
        // A link never replaces anything: a file there (also one put there
        // before a cut, the same file) stays as it is.
        if (::link(staged.c_str(), target.c_str()) != 0 && errno != EEXIST) {
            // A file system without hard links: a rename when nothing is there.
            if (typeAt(target) == 0)
                renameOrThrow("Cannot create file", staged, target);
        }
        // The staged file goes whether it was linked, renamed (hence ENOENT) or found a file
        // already there.
        if (::unlink(staged.c_str()) != 0 && errno != ENOENT)
            throwSystem("Cannot create file", staged, errno);
        return;
    case Kind::Folder: {
        if (stagedType != S_IFDIR)
            throwDamaged(dir, "names \"" + entry.staged + "\", which is not a folder");
        const std::string trash = inFolder(dir, entry.trash);
        // A folder cannot be renamed over a non-empty one, so the old one goes to trash first.
        // After a cut between the two renames, the target is missing on replay and only the second
        // rename runs.
        if (typeAt(target) != 0) {
            if (typeAt(trash) != 0)
                throwDamaged(dir, "finds both the folder \"" + entry.target + "\" and its old one moved aside");
            renameOrThrow("Cannot create folder", target, trash);
        }
        renameOrThrow("Cannot create folder", staged, target);
        return;
    }
    }
}

std::string parentFolder(const std::string& dir, const std::string& recordedPath)
{
    const std::string parent = parentOf(recordedPath);
    // An empty parent means the working folder itself.
    return parent.empty() ? folderOrDot(dir) : inFolder(dir, parent);
}

// Carries a committed change out to its end: every entry installed, the
// folders flushed, the old folders removed, the record last.
void carryOut(const std::string& dir, const Record& record, const ChangeStep& step)
{
    // The working folder is always flushed, since the record lives there.
    std::set<std::string> touched = {folderOrDot(dir)};
    for (const Entry& entry : record.entries) {
        if (step)
            step("install " + entry.target);
        install(dir, entry);
        touched.insert(parentFolder(dir, entry.target));
    }
    // Flushed after all renames and before the trash and record go: if the record went first and
    // the renames were lost in a crash, nothing would finish the change.
    for (const std::string& folder : touched)
        if (!syncFolder(folder))
            throwSystem("Cannot create folder", folder, errno);
    if (step)
        step("clear");
    // Old folders go only after the flush, so a crash before this still has the record, whose
    // replay skips installed entries.
    for (const Entry& entry : record.entries)
        if (entry.kind == Kind::Folder)
            removeTree(inFolder(dir, entry.trash));
    const std::string path = recordPath(dir);
    if (::unlink(path.c_str()) != 0 && errno != ENOENT)
        throwSystem("Cannot create file", path, errno);
    // The result is ignored: if the record's removal is lost, the record is found and carried out
    // again, and install skips every entry already done.
    syncFolder(folderOrDot(dir));
}

// Removes a change that never committed: the record first, so that a cut
// here leaves only temporaries, which a later start clears.
void rollBack(const std::string& dir, const Record& record)
{
    const std::string path = recordPath(dir);
    if (::unlink(path.c_str()) != 0 && errno != ENOENT)
        throwSystem("Cannot create file", path, errno);
    syncFolder(folderOrDot(dir));
    for (const Entry& entry : record.entries) {
        const std::string staged = inFolder(dir, entry.staged);
        const mode_t type = typeAt(staged);
        // A directory is removed as a tree only for a Folder entry. Anything else that is not a
        // directory is unlinked, which removes a link itself rather than what it leads to.
        if (type == S_IFDIR && entry.kind == Kind::Folder)
            removeTree(staged);
        else if (type != 0 && type != S_IFDIR)
            ::unlink(staged.c_str());
    }
}

} // namespace

// The entry to record plus what stage needs. Exactly one of bytes or files is set, and it points
// into files_ or folders_, so those must not change between plan and stage. made marks what undo
// must remove, and keepMode -1 means the default mode.
struct FolderChange::Planned {
    Entry entry;
    int keepMode = -1;
    const Bytes* bytes = nullptr;
    const std::vector<std::pair<std::string, Bytes>>* files = nullptr;
    bool made = false;
};

FolderChange::FolderChange(std::string dir, std::string what, ChangeStep step)
    : dir_(std::move(dir)), what_(std::move(what)), step_(std::move(step))
{
}

FolderChange::~FolderChange()
{
    // A change left prepared but not committed when the object goes away is undone.
    if (prepared_ && !committed_)
        undo();
}

void FolderChange::replaceFile(const std::string& name, Bytes bytes)
{
    // Only queued; nothing touches the disk until commit.
    files_.emplace_back(name, std::move(bytes));
}

void FolderChange::replaceFolder(const std::string& name, std::vector<std::pair<std::string, Bytes>> files)
{
    folders_.emplace_back(name, std::move(files));
}

void FolderChange::plan()
{
    // what_ becomes the record's "what" line, so it must fit on one line.
    if (!fitsOnALine(what_))
        throw FileError("A change cannot be named \"" + what_ + "\"");
    planned_.clear();
    // New names nobody has made: a name already there is left alone and
    // another drawn, so a file planted under a guessed name is never used.
    for (int attempt = 0;; ++attempt) {
        const std::string letters = randomLetters();
        std::vector<Planned> planned;
        bool free = true;
        for (const auto& [name, bytes] : files_) {
            const std::string path = inFolder(dir_, name);
            // saveTarget throws for a dangling or looping link before anything is written.
            const std::string target = saveTarget(path);
            const bool throughLink = target != path;
            struct stat st;
            const mode_t type = typeAt(target);
            if (type == S_IFDIR)
                throwSystem("Cannot create file", path, EISDIR);
            if (type != 0 && type != S_IFREG)
                throw FileError("Cannot create file " + quotedPath(path) + ". Not a regular file");
            Planned p;
            p.entry.kind = Kind::File;
            // Through a link, the target is recorded absolute and its temporary goes in that
            // target's folder, so the rename stays within one folder.
            p.entry.target = throughLink ? target : name;
            const std::string parent = parentOf(p.entry.target);
            const std::string staged = temporaryName(lastPart(name), "new", letters);
            p.entry.staged = parent.empty() ? staged : (fs::path(parent) / staged).string();
            if (type == S_IFREG && ::stat(target.c_str(), &st) == 0)
                p.keepMode = static_cast<int>(st.st_mode & 07777);
            if (!fitsOnALine(p.entry.target))
                throw FileError("Cannot create file " + quotedPath(path) + ". Its name holds a line break or a tab");
            p.bytes = &bytes;
            // free stays true only while every temporary name is unused.
            free = free && typeAt(inFolder(dir_, p.entry.staged)) == 0;
            planned.push_back(std::move(p));
        }
        for (const auto& [name, files] : folders_) {
            const std::string parent = parentOf(name);
            const std::string parentPath = parent.empty() ? folderOrDot(dir_) : inFolder(dir_, parent);
            // Remembers whether the parent was there, so undo removes only a folder this plan
            // made.
            const bool hadParent = typeAt(parentPath) != 0;
            // The parent is made now, because the staged folder is created inside it.
            createFolder(parentPath);
            if (!hadParent)
                madeParents_.push_back(parentPath);
            const mode_t type = typeAt(inFolder(dir_, name));
            if (type != 0 && type != S_IFDIR)
                throwSystem("Cannot create folder", inFolder(dir_, name), ENOTDIR);
            Planned p;
            p.entry.kind = Kind::Folder;
            p.entry.target = name;
            const fs::path at(parent);
            // staged and trash are siblings of the target with the same letters, as checkEntry
            // requires.
            p.entry.staged = (at / temporaryName(lastPart(name), "new", letters)).string();
            p.entry.trash = (at / temporaryName(lastPart(name), "old", letters)).string();
            p.files = &files;
            free = free && typeAt(inFolder(dir_, p.entry.staged)) == 0 && typeAt(inFolder(dir_, p.entry.trash)) == 0;
            planned.push_back(std::move(p));
        }
        // The tenth draw is kept even with a taken name. stage then fails on that name, since
        // writeNewFile and mkdir refuse a name already there, instead of writing into it.
        if (free || attempt == 9) {
            planned_ = std::move(planned);
            return;
        }
    }
}

void FolderChange::writeRecord(const char* state) const
{
    Record record;
    record.what = what_;
    // Any state other than "committed" is written as prepared.
    record.committed = std::strcmp(state, "committed") == 0;
    for (const Planned& p : planned_)
        record.entries.push_back(p.entry);
    writeRecordFile(dir_, record);
}

void FolderChange::stage()
{
    std::set<std::string> parents;
    for (Planned& p : planned_) {
        const std::string staged = inFolder(dir_, p.entry.staged);
        if (step_)
            step_("stage " + p.entry.target);
        if (p.bytes) {
            writeNewFile(staged, *p.bytes, p.keepMode);
            p.made = true;
        } else {
            // made is set right after mkdir, so a failure while filling the folder still lets undo
            // remove the partial folder.
            if (::mkdir(staged.c_str(), 0777) != 0)
                throwSystem("Cannot create folder", staged, errno);
            p.made = true;
            for (const auto& [name, bytes] : *p.files)
                writeNewFile((fs::path(staged) / name).string(), bytes);
            // Staged names are flushed before the committed record is written. Otherwise recovery
            // could find them missing, take them for installed, and finish with the targets
            // unchanged.
            if (!syncFolder(staged))
                throwSystem("Cannot create folder", staged, errno);
        }
        parents.insert(parentFolder(dir_, p.entry.staged));
    }
    for (const std::string& folder : parents)
        if (!syncFolder(folder))
            throwSystem("Cannot create folder", folder, errno);
}

void FolderChange::undo() noexcept
{
    try {
        const std::string path = recordPath(dir_);
        ::unlink(path.c_str());
        syncFolder(folderOrDot(dir_));
        for (const Planned& p : planned_) {
            // Entries never made are skipped, so a name found taken by someone else is not
            // removed.
            if (!p.made)
                continue;
            const std::string staged = inFolder(dir_, p.entry.staged);
            if (p.bytes)
                ::unlink(staged.c_str());
            else
                removeTree(staged);
        }
        // A folder made only to hold the new ones goes too, if still empty.
        for (auto made = madeParents_.rbegin(); made != madeParents_.rend(); ++made)
            ::rmdir(made->c_str());
    } catch (...) {
        // What is left is a record not committed and temporaries: the next start clears them.
    }
    prepared_ = false;
}

void FolderChange::commit()
{
    plan();
    if (step_)
        step_("record");
    // From here a cut is rolled back at the next start.
    writeRecord("prepared");
    prepared_ = true;
    try {
        stage();
        if (step_)
            step_("commit");
        // The committed record is the point of no return: later failures are not undone but
        // reported as to be finished at the next start.
        writeRecord("committed");
    } catch (...) {
        undo();
        throw;
    }
    committed_ = true;
    // Built again from planned_, the same entries the committed record holds.
    Record record;
    record.what = what_;
    record.committed = true;
    for (const Planned& p : planned_)
        record.entries.push_back(p.entry);
    try {
        carryOut(dir_, record, step_);
    } catch (const FileError& error) {
        throw FileError(std::string(error.what()) + ". The change is recorded and is finished the next time "
                        "the program starts in " + quotedPath(dir_));
    }
}

bool hasInterruptedChange(const std::string& dir)
{
    struct stat st;
    // Any lstat failure other than ENOENT, such as no permission or a disk error, counts as a
    // record, so reading it reports the problem instead of passing over a change.
    return ::lstat(recordPath(dir).c_str(), &st) == 0 || errno != ENOENT;
}

std::string finishInterruptedChange(const std::string& dir)
{
    std::string done;
    if (hasInterruptedChange(dir)) {
        // A damaged record throws here before anything changes, and the orphans are then left too.
        const Record record = readRecord(dir);
        const std::string where = " in " + quotedPath(dir);
        if (record.committed) {
            carryOut(dir, record, {});
            done = "The " + record.what + where + " was cut off part-way and has now been finished: "
                   "the new weights are in place";
        } else {
            rollBack(dir, record);
            done = "The " + record.what + where + " was cut off before it changed anything and has been "
                   "undone: the weights are as they were before it";
        }
    }
    // Runs after the record is dealt with, so what remains are temporaries of changes that died
    // without a record.
    removeOrphans(dir);
    return done;
}

std::string recoverWorkingFolder(const std::string& dir)
{
    const bool recorded = hasInterruptedChange(dir);
    // Nothing to do, so no lock is taken.
    if (!recorded && !hasOrphans(dir))
        return {};
    // Temporaries alone may wait for a start that finds the folder free; a
    // record must be dealt with before the weights are read.
    FolderLock lock(dir, FolderLock::Kind::Exclusive,
                    recorded ? std::chrono::milliseconds(LockPatience) : std::chrono::milliseconds(0));
    if (!lock.held()) {
        if (!recorded)
            return {};
        throw FolderBusyError(folderInUse(dir) + ". Try again when it has finished");
    }
    return finishInterruptedChange(dir);
}
