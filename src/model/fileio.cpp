#include "fileio.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <dirent.h>
#include <filesystem>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

#include "errors.h"

namespace fs = std::filesystem;

namespace {

constexpr const char* NotRegularFile = "Not a regular file";
constexpr const char* DanglingLink = "Symbolic link to a missing file";
constexpr const char* BusyReading = "Another program is writing the file; try again when it has finished";
constexpr const char* BusyWriting = "Another program is reading the file; try again when it has finished";
constexpr const char* TemporaryMark = ".ormiquent-";

// A save takes far less than this from creating its temporary file to
// locking it; an unlocked leftover this old belongs to no running save.
constexpr std::time_t LeftoverAge = 5;

// How often a reader or a save follows a file that is replaced while it
// waits for its lock before it settles for the one it holds.
constexpr int MaxReopenings = 100;

[[noreturn]] void throwFileError(const char* what, const std::string& name, const std::string& reason)
{
    throw FileError(std::string(what) + " \"" + expandFileName(name) + "\". " + reason);
}

[[noreturn]] void throwFileError(const char* what, const std::string& name, int err)
{
    throwFileError(what, name, systemErrorText(err));
}

bool isSymbolicLink(const std::string& name)
{
    struct stat st;
    return ::lstat(name.c_str(), &st) == 0 && S_ISLNK(st.st_mode);
}

// Why reaching name failed with err: "No such file" would puzzle someone
// who can see the name in the directory, so a dangling link says what it is.
std::string failureReason(const std::string& name, int err)
{
    if (err == ENOENT && isSymbolicLink(name))
        return DanglingLink;
    return systemErrorText(err);
}

bool sameFile(const struct stat& a, const struct stat& b)
{
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// Opens name for reading and, if it is a regular file, locks it with
// operation; st describes what was opened. Returns -1 with errno set if it
// cannot be opened, and with errno EWOULDBLOCK if another process kept the
// file locked for LockPatience. O_NONBLOCK: a fifo must not keep us waiting
// for a writer (for a regular file it changes nothing).
int openLocked(const std::string& name, int operation, struct stat& st)
{
    for (int reopenings = 0;; ++reopenings) {
        const int fd = ::open(name.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0)
            return -1;
        if (::fstat(fd, &st) != 0) {
            const int err = errno;
            ::close(fd);
            errno = err;
            return -1;
        }
        if (!S_ISREG(st.st_mode))
            return fd;
        if (!lockWithPatience(fd, operation, LockPatience)) {
            if (errno == EWOULDBLOCK) {
                ::close(fd);
                errno = EWOULDBLOCK;
                return -1;
            }
            // A file system without locks (some network ones) must not stop
            // loading and saving: go on unlocked.
            return fd;
        }
        // A save may have renamed a new file over the name while we waited:
        // then our lock is on the old file, and the name's file is unguarded.
        struct stat named;
        if (reopenings == MaxReopenings || (::stat(name.c_str(), &named) == 0 && sameFile(named, st))) {
            ::fstat(fd, &st);
            return fd;
        }
        ::close(fd);
    }
}

// Closes the descriptor on every path out of a scope.
class Descriptor {
public:
    explicit Descriptor(int fd) : fd_(fd) {}
    ~Descriptor() { if (fd_ >= 0) ::close(fd_); }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    int get() const { return fd_; }
    // Closes now and reports the result: a failed close can mean lost data.
    int close()
    {
        const int result = ::close(fd_);
        fd_ = -1;
        return result;
    }

private:
    int fd_;
};

bool writeAll(int fd, const unsigned char* data, std::size_t size)
{
    while (size > 0) {
        const ssize_t written = ::write(fd, data, size);
        if (written < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        if (written == 0) {
            errno = EIO;
            return false;
        }
        data += written;
        size -= static_cast<std::size_t>(written);
    }
    return true;
}

// Gives fd the mode (unless it is negative), writes bytes through, syncs and
// closes it: the file is whole on the disk or reported. On a failure the file
// written (path) is removed and the error names the file the user asked for.
void writeWholeAndClose(Descriptor& fd, const std::string& path, const std::string& name, int mode,
                        const Bytes& bytes)
{
    auto fail = [&](int err) {
        fd.close();
        ::unlink(path.c_str());
        throwFileError("Cannot create file", name, err);
    };
    if (mode >= 0 && ::fchmod(fd.get(), static_cast<mode_t>(mode)) != 0)
        fail(errno);
    if (!writeAll(fd.get(), bytes.data(), bytes.size()))
        fail(errno);
    if (::fsync(fd.get()) != 0)
        fail(errno);
    if (fd.close() != 0) {
        const int err = errno;
        ::unlink(path.c_str());
        throwFileError("Cannot create file", name, err);
    }
}

std::string directoryOf(const std::string& name)
{
    const fs::path parent = fs::path(name).parent_path();
    return parent.empty() ? std::string(".") : parent.string();
}

void removeLeftoversIn(const std::string& directory)
{
    DIR* dir = ::opendir(directory.c_str());
    if (!dir)
        return;
    const int dirFd = ::dirfd(dir);
    const std::time_t now = std::time(nullptr);
    while (const dirent* entry = ::readdir(dir)) {
        if (temporaryKind(entry->d_name) != "save")
            continue;
        // O_NOFOLLOW: a link of that name is no save's and leads elsewhere;
        // O_NONBLOCK: a fifo of that name must not keep the start-up waiting.
        const int fd = ::openat(dirFd, entry->d_name, O_RDONLY | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC);
        if (fd < 0)
            continue;
        // A running save holds its file locked from just after creating it
        // until the rename; a file we can lock is no running save's unless it
        // is so new that its save has not locked it yet. The name must still
        // be the file we checked when it goes.
        struct stat opened;
        struct stat named;
        if (::fstat(fd, &opened) == 0 && S_ISREG(opened.st_mode)
            && ::flock(fd, LOCK_EX | LOCK_NB) == 0
            && now - opened.st_mtim.tv_sec >= LeftoverAge
            && ::fstatat(dirFd, entry->d_name, &named, AT_SYMLINK_NOFOLLOW) == 0
            && sameFile(opened, named))
            ::unlinkat(dirFd, entry->d_name, 0);
        ::close(fd);
    }
    ::closedir(dir);
}

} // namespace

std::string saveTarget(const std::string& name)
{
    if (!isSymbolicLink(name))
        return name;
    char* resolved = ::realpath(name.c_str(), nullptr);
    if (!resolved)
        throwFileError("Cannot create file", name, failureReason(name, errno));
    const std::string target = resolved;
    std::free(resolved);
    return target;
}

bool lockWithPatience(int fd, int operation, std::chrono::milliseconds patience)
{
    // flock cannot wait for a limited time: ask again and again, less often
    // as the wait grows, until the patience runs out.
    const auto deadline = std::chrono::steady_clock::now() + patience;
    auto pause = std::chrono::milliseconds(1);
    for (;;) {
        if (::flock(fd, operation | LOCK_NB) == 0)
            return true;
        if (errno == EINTR)
            continue;
        if (errno != EWOULDBLOCK)
            return false;
        const auto now = std::chrono::steady_clock::now();
        if (now >= deadline) {
            errno = EWOULDBLOCK;
            return false;
        }
        std::this_thread::sleep_for(std::min<std::chrono::steady_clock::duration>(pause, deadline - now));
        pause = std::min(pause * 2, std::chrono::milliseconds(50));
    }
}

bool fileExists(const std::string& name)
{
    struct stat st;
    if (::lstat(name.c_str(), &st) != 0)
        return errno != ENOENT;
    if (S_ISLNK(st.st_mode) && ::stat(name.c_str(), &st) != 0)
        return true;
    return !S_ISDIR(st.st_mode);
}

std::string temporaryPattern(const std::string& name, const char* kind)
{
    return "." + name + TemporaryMark + kind + "-XXXXXX";
}

std::string temporaryKind(const std::string& entry)
{
    // "." name ".ormiquent-" kind "-" and six of mkstemp's letters and digits.
    constexpr std::size_t random = 6;
    if (entry.size() < 1 + 1 + std::strlen(TemporaryMark) + 1 + random || entry[0] != '.')
        return {};
    for (std::size_t i = entry.size() - random; i < entry.size(); ++i) {
        const char c = entry[i];
        if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')))
            return {};
    }
    if (entry[entry.size() - random - 1] != '-')
        return {};
    for (const char* kind : {"save", "new", "old"}) {
        const std::string tail = std::string(TemporaryMark) + kind + "-";
        const std::size_t at = entry.size() - random - tail.size();
        if (entry.size() > random + tail.size() + 1 && entry.compare(at, tail.size(), tail) == 0)
            return kind;
    }
    return {};
}

std::string expandFileName(const std::string& name)
{
    std::error_code ec;
    const fs::path absolute = fs::absolute(fs::path(name), ec);
    if (ec)
        return name;
    // "." and "dir/" name the folder itself: without the separator at the end.
    std::string normal = absolute.lexically_normal().string();
    if (normal.size() > 1 && normal.back() == '/')
        normal.pop_back();
    return normal;
}

std::string systemErrorText(int err)
{
    std::string text = std::strerror(err);
    while (!text.empty() && (text.back() == '.' || text.back() == ' ' || text.back() == '\n'
                             || text.back() == '\r' || text.back() == '\t'))
        text.pop_back();
    return text;
}

void writeNewFile(const std::string& name, const Bytes& bytes, int keepMode)
{
    // O_EXCL with O_CREAT never opens what is there, a link included.
    Descriptor fd(::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666));
    if (fd.get() < 0)
        throwFileError("Cannot create file", name, errno);
    writeWholeAndClose(fd, name, name, keepMode, bytes);
}

bool syncFolder(const std::string& folder)
{
    Descriptor dir(::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (dir.get() < 0)
        return false;
    // Some file systems cannot sync a directory and say so: nothing to wait for there.
    return ::fsync(dir.get()) == 0 || errno == EINVAL || errno == EROFS;
}

void createFolder(const std::string& name)
{
    std::error_code error;
    fs::create_directories(name, error);
    if (error)
        throwFileError("Cannot create folder", name, error.value());
}

FileReader::FileReader(const std::string& name) : name_(name)
{
    struct stat st;
    fd_ = openLocked(name, LOCK_SH, st);
    if (fd_ < 0)
        throwFileError("Cannot open file", name, errno == EWOULDBLOCK ? BusyReading : failureReason(name, errno));
    if (!S_ISREG(st.st_mode)) {
        ::close(fd_);
        fd_ = -1;
        throwFileError("Cannot open file", name, NotRegularFile);
    }
    size_ = static_cast<std::uint64_t>(st.st_size);
}

FileReader::~FileReader()
{
    if (fd_ >= 0)
        ::close(fd_);
}

Bytes FileReader::read(std::size_t count)
{
    Bytes bytes(count);
    std::size_t got = 0;
    while (got < count) {
        const ssize_t n = ::pread(fd_, bytes.data() + got, count - got, static_cast<off_t>(got));
        if (n < 0) {
            if (errno == EINTR)
                continue;
            throwFileError("Cannot open file", name_, errno);
        }
        if (n == 0)
            break;
        got += static_cast<std::size_t>(n);
    }
    bytes.resize(got);
    return bytes;
}

void writeFileAtomically(const std::string& name, const Bytes& bytes)
{
    const std::string target = saveTarget(name);

    // Only a regular file is replaced: renaming over a fifo or a device node
    // (a link to /dev/null, say) would destroy it.
    struct stat old;
    const bool replacing = ::lstat(target.c_str(), &old) == 0;
    if (replacing && !S_ISREG(old.st_mode))
        throwFileError("Cannot create file", name,
                       S_ISDIR(old.st_mode) ? systemErrorText(EISDIR) : NotRegularFile);

    // No reader may be in the old file when it goes: hold it from before the
    // new file exists until the new one has taken its place.
    struct stat locked;
    Descriptor oldFile(replacing ? openLocked(target, LOCK_EX, locked) : -1);
    if (replacing && oldFile.get() < 0 && errno == EWOULDBLOCK)
        throwFileError("Cannot create file", name, BusyWriting);

    const std::string directory = directoryOf(target);
    std::string temporary =
        (fs::path(directory) / temporaryPattern(fs::path(name).filename().string(), "save")).string();
    Descriptor fd(::mkostemp(temporary.data(), O_CLOEXEC));
    if (fd.get() < 0)
        throwFileError("Cannot create file", name, errno);
    // The lock tells a later start-up that this file is a running save's, not
    // a leftover. The second descriptor keeps it after the first is closed to
    // check for write errors, through the rename. Nobody else knows the new
    // file yet: the lock is free.
    ::flock(fd.get(), LOCK_EX | LOCK_NB);
    Descriptor lockKeeper(::fcntl(fd.get(), F_DUPFD_CLOEXEC, 0));

    // A new file gets the permissions a plain create would give it, and a
    // replaced one keeps its own.
    mode_t mode;
    if (replacing) {
        mode = old.st_mode & 07777;
    } else {
        const mode_t mask = ::umask(0);
        ::umask(mask);
        mode = 0666 & ~mask;
    }

    writeWholeAndClose(fd, temporary, name, static_cast<int>(mode), bytes);
    if (::rename(temporary.c_str(), target.c_str()) != 0) {
        const int err = errno;
        ::unlink(temporary.c_str());
        throwFileError("Cannot create file", name, err);
    }

    // Make the rename itself durable; the file is already complete, so a
    // failure here is not worth reporting as a failed save.
    Descriptor dir(::open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (dir.get() >= 0)
        ::fsync(dir.get());
}

Bytes readRegularFile(const std::string& name, std::uint64_t limit)
{
    // O_NONBLOCK: opening a fifo must not wait for a writer that never comes;
    // O_NOCTTY: a terminal named by mistake must not become ours.
    Descriptor fd(::open(name.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    if (fd.get() < 0)
        throwFileError("Cannot open file", name, failureReason(name, errno));
    struct stat st;
    if (::fstat(fd.get(), &st) != 0)
        throwFileError("Cannot open file", name, errno);
    if (!S_ISREG(st.st_mode))
        throwFileError("Cannot open file", name, S_ISDIR(st.st_mode) ? systemErrorText(EISDIR) : NotRegularFile);
    const auto size = static_cast<std::uint64_t>(st.st_size);
    if (size > limit)
        throwFileError("Cannot open file", name,
                       "It holds " + std::to_string(size) + " bytes, more than the " + std::to_string(limit)
                           + " such a file may have");
    Bytes bytes(static_cast<std::size_t>(size));
    std::size_t got = 0;
    while (got < bytes.size()) {
        const ssize_t n = ::read(fd.get(), bytes.data() + got, bytes.size() - got);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            throwFileError("Cannot open file", name, errno);
        }
        if (n == 0)
            break;
        got += static_cast<std::size_t>(n);
    }
    bytes.resize(got);
    return bytes;
}

void removeSaveLeftovers(const std::string& folder) noexcept
{
    try {
        removeLeftoversIn(folder.empty() ? std::string(".") : folder);
    } catch (...) {
    }
}
