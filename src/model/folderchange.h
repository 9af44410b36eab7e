#pragma once
// Several files and folders of one working folder replaced as one change:
// afterwards all of them are new; after a failure none is; and after a kill
// or a power cut part-way, the next start of any of the programs finishes
// the change or undoes it, so the folder never holds a mix of two sets.
//
// How: a record, <folder>/.ormiquent-change, first names every new file and
// folder and where it goes ("prepared"). Each is then written whole under a
// temporary name beside its place and flushed to disk. Only then does the
// record say "committed", and the new ones are renamed into place; a
// replaced folder is first moved aside, then removed. The record goes last.
// A record still "prepared" means nothing was replaced yet: undoing removes
// the new files. A "committed" one is carried out again, each step that is
// already done skipped.
//
// The record is text, a line each (fields after the first separated by tabs):
//   ormiquent change 1
//   what <words naming the change, for the message a later start gives>
//   state prepared | committed
//   file   <new file>   <the file it replaces>
//   create <new file>   <the file it becomes, only if there is none yet>
//   folder <new folder> <the folder it replaces> <where the old one goes>
// Paths are relative to the working folder, or absolute for the file a
// symbolic link in it leads to. The launcher writes such a record when it
// copies the default weights.
//
// Every change, and finishing one, holds the folder's FolderLock
// exclusively: a record and its temporary files are never looked at while
// the change that made them is still running.

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "fileio.h"

// The record's name in the working folder.
constexpr const char* ChangeRecordName = ".ormiquent-change";

// Called with the name of each step of a change before it is taken:
// "record", "stage <path>", "commit", "install <path>", "clear". Tests fail
// there (by throwing) or die there, as a full disk or a kill would.
using ChangeStep = std::function<void(const std::string& step)>;

class FolderChange {
public:
    // A change of the working folder dir; what names it in the messages of
    // a later start ("teaching", "restore of earlier weights").
    FolderChange(std::string dir, std::string what, ChangeStep step = {});
    // A change never committed leaves nothing behind.
    ~FolderChange();
    FolderChange(const FolderChange&) = delete;
    FolderChange& operator=(const FolderChange&) = delete;

    // name (relative to dir) is to hold bytes. A symbolic link there is
    // saved through: the file it leads to is replaced and the link stays.
    void replaceFile(const std::string& name, Bytes bytes);

    // The folder name (relative to dir; its parent is made if missing) is to
    // hold exactly files, each a name and its bytes.
    void replaceFolder(const std::string& name, std::vector<std::pair<std::string, Bytes>> files);

    // Makes the change. Throws FileError, with nothing changed, when a new
    // file or folder cannot be written or something that is not a regular
    // file stands where a file goes. Should installing fail after the
    // record is committed (a disk error), the FileError says so and the
    // next start finishes the change.
    void commit();

private:
    struct Planned;
    void plan();
    void writeRecord(const char* state) const;
    void stage();
    void undo() noexcept;

    std::string dir_;
    std::string what_;
    ChangeStep step_;
    std::vector<std::pair<std::string, Bytes>> files_;
    std::vector<std::pair<std::string, std::vector<std::pair<std::string, Bytes>>>> folders_;
    std::vector<Planned> planned_;
    std::vector<std::string> madeParents_;  // folders plan() made to hold new ones
    bool prepared_ = false;
    bool committed_ = false;
};

// True while dir holds a record of a change that was cut off (or one whose
// presence cannot be told for a disk error): its weights may be a mix until
// the change is finished or undone.
bool hasInterruptedChange(const std::string& dir);

// Finishes or undoes the change a record in dir names, then removes the
// temporary files and folders any change left in dir and dir/backup. The
// caller holds dir's FolderLock exclusively. Returns what was done, in words
// for the user, or "" when there was no record. Throws FileError, leaving
// everything as it is, when the record cannot be read or is not one this
// program writes, or when a step fails.
std::string finishInterruptedChange(const std::string& dir);

// The start of a program in its working folder: when a change was cut off
// there, waits for the folder (at most LockPatience), then finishes or
// undoes it; temporary files of dead changes are removed when the folder is
// free. Returns what was done, or "". Throws FolderBusyError naming the
// folder when another program keeps it, or FileError as
// finishInterruptedChange.
std::string recoverWorkingFolder(const std::string& dir);
