#pragma once
// Reading and crash-safe writing of small files with the user-facing messages
// "Cannot open file "<full path>". <reason>",
// "Cannot create file "<full path>". <reason>" and
// "Cannot create folder "<full path>". <reason>".
// Processes using these functions keep out of each other's way with advisory
// locks: a reader holds a shared lock on the file while it reads, a save an
// exclusive one on the file it replaces.

#include <cstdint>
#include <string>
#include <vector>

using Bytes = std::vector<unsigned char>;

// True if name is there and does not lead to a directory. A dangling or
// looping symbolic link counts as there, so that reading it reports it.
bool fileExists(const std::string& name);

// The absolute, normalised form of name, relative to the current directory.
std::string expandFileName(const std::string& name);

// The system's text for errno value err, without trailing blanks, line
// breaks or full stops.
std::string systemErrorText(int err);

// A regular file open for reading under a shared lock, both until destroyed.
// Opening never waits for a writer of a fifo or device; it waits only while
// a save holds the file.
class FileReader {
public:
    // Throws FileError "Cannot open file ..." if name cannot be opened or is
    // not a regular file ("Not a regular file").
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

// Replaces the named file with bytes, whole or not at all: the bytes go to a
// new file in the same directory, are flushed to disk, and only then renamed
// over the old name. A symbolic link is saved through: the file it leads to
// is replaced and the link stays. Waits while another process reads the file.
// On any failure the new file is removed, the old one and any link are
// untouched, and FileError "Cannot create file ..." is thrown; a dangling or
// looping link and an existing file that is not a regular one are failures.
void writeFileAtomically(const std::string& name, const Bytes& bytes);

// Creates the folder name and any missing folders above it; nothing if it is
// there. Throws FileError "Cannot create folder ..." when it cannot.
void createFolder(const std::string& name);

// Removes what saves of the named files left behind when they were cut off:
// files named "." + a name's last part + "." + six letters or digits, in the
// name's directory and, for a symbolic link, in its target's. Only regular
// files older than a few seconds that no running save holds are removed, and
// links are never followed. Failures are ignored: a leftover is harmless.
void removeSaveLeftovers(const std::vector<std::string>& names) noexcept;
