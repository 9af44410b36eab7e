#pragma once
// Reading and crash-safe writing of small files with the user-facing messages
// "Cannot open file "<full path>". <reason>",
// "Cannot create file "<full path>". <reason>" and
// "Cannot create folder "<full path>". <reason>".
// Processes using these functions keep out of each other's way with advisory
// locks: a reader holds a shared lock on the file while it reads, a save an
// exclusive one on the file it replaces.

#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

using Bytes = std::vector<unsigned char>;

// How long a reader or a save waits for another process to let go of a file,
// and a program for its working folder, before it gives up and says so.
constexpr std::chrono::seconds LockPatience{5};

// False only when name is missing: nothing of that name ("no such file"), or
// a directory. Any other failure to look (a disk error, no permission)
// counts as there, as does a dangling or looping symbolic link, so that
// reading it reports what is wrong instead of taking it for a first run.
bool fileExists(const std::string& name);

// Locks the open file fd with flock's operation (LOCK_SH or LOCK_EX), waiting
// at most patience for other processes to let go. False with errno
// EWOULDBLOCK when they did not, or with flock's own errno when the file
// system cannot lock.
bool lockWithPatience(int fd, int operation, std::chrono::milliseconds patience);

// The mark every temporary file and folder of this program carries, and only
// they: "." + the name it stands in for + ".ormiquent-" + its kind ("save",
// "new" or "old") + "-" + six letters or digits.
std::string temporaryPattern(const std::string& name, const char* kind);  // ends in "XXXXXX"
// The kind of a temporary name ("save", "new", "old"), or empty for any
// other name.
std::string temporaryKind(const std::string& entry);

// The absolute, normalised form of name, relative to the current directory,
// without a separator at the end.
std::string expandFileName(const std::string& name);

// The system's text for errno value err, without trailing blanks, line
// breaks or full stops.
std::string systemErrorText(int err);

// A regular file open for reading under a shared lock, both until destroyed.
// Opening never waits for a writer of a fifo or device; it waits while a
// save holds the file, at most LockPatience.
class FileReader {
public:
    // Throws FileError "Cannot open file ..." if name cannot be opened, is
    // not a regular file ("Not a regular file") or stays locked by another
    // process for LockPatience.
    explicit FileReader(const std::string& name);
    ~FileReader();
    FileReader(const FileReader&) = delete;
    FileReader& operator=(const FileReader&) = delete;

    // The file's length in bytes when it was opened.
    std::uint64_t size() const { return size_; }
    // The first count bytes, or the whole file if it is shorter. Throws
    // FileError "Cannot open file ..." on a read error.
    Bytes read(std::size_t count);

private:
    std::string name_;
    int fd_ = -1;
    std::uint64_t size_ = 0;
};

// The file a save of name replaces: name itself, or the file at the end of
// its chain of symbolic links, so that the links stay links. Throws FileError
// "Cannot create file ..." for a dangling or looping link.
std::string saveTarget(const std::string& name);

// Replaces the named file with bytes, whole or not at all: the bytes go to a
// new file in the same directory, are flushed to disk, and only then renamed
// over the old name. A symbolic link is saved through: the file it leads to
// is replaced and the link stays. Waits while another process reads the file,
// at most LockPatience.
// On any failure the new file is removed, the old one and any link are
// untouched, and FileError "Cannot create file ..." is thrown; a dangling or
// looping link and an existing file that is not a regular one are failures.
void writeFileAtomically(const std::string& name, const Bytes& bytes);

// Creates name, which must not be there in any form (a dangling link
// included), writes bytes and flushes them to disk. It gets the permission
// bits keepMode when that is 0 or more, else those a plain create gives.
// Throws FileError "Cannot create file ..." and leaves nothing of name
// behind when it cannot.
void writeNewFile(const std::string& name, const Bytes& bytes, int keepMode = -1);

// Flushes the entries of folder (names made, renamed or removed) to disk.
// False, with errno set, when it could not.
bool syncFolder(const std::string& folder);

// Creates the folder name and any missing folders above it; nothing if it is
// there. Throws FileError "Cannot create folder ..." when it cannot.
void createFolder(const std::string& name);

// Reads the whole of a file the user named (a picture, a data file): opened
// without waiting for the writer of a fifo, then refused unless it is a
// regular file of at most limit bytes. Throws FileError "Cannot open file ..."
// naming why.
Bytes readRegularFile(const std::string& name, std::uint64_t limit);

// Removes what saves cut off left in folder: files whose names carry the
// "save" mark (temporaryPattern). Only regular files older than a few seconds
// that no running save holds are removed, links are never followed, and no
// other folder is looked at. Failures are ignored: a leftover is harmless.
void removeSaveLeftovers(const std::string& folder) noexcept;
