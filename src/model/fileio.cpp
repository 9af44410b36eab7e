#include "fileio.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <dirent.h>
#include <filesystem>
#include <fcntl.h>
#include <map>
#include <set>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include "errors.h"

namespace fs = std::filesystem;

namespace {

constexpr const char* NotRegularFile = "Not a regular file";
constexpr const char* DanglingLink = "Symbolic link to a missing file";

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

int lockWaiting(int fd, int operation)
{
    int result;
    do
        result = ::flock(fd, operation);
    while (result != 0 && errno == EINTR);
    return result;
}

// Opens name for reading and, if it is a regular file, locks it with
// operation; st describes what was opened. Returns -1 with errno set if it
// cannot be opened. O_NONBLOCK: a fifo must not keep us waiting for a writer
// (for a regular file it changes nothing).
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
        // A file system without locks (some network ones) must not stop
        // loading and saving: go on unlocked.
        if (!S_ISREG(st.st_mode) || lockWaiting(fd, operation) != 0)
            return fd;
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

std::string directoryOf(const std::string& name)
{
    const fs::path parent = fs::path(name).parent_path();
    return parent.empty() ? std::string(".") : parent.string();
}

// The file a save of name replaces: name itself, or the file at the end of
// name's chain of symbolic links, so that the links stay links.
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

// True for "." + one of bases + "." + six characters of mkstemp's alphabet:
// the temporary names writeFileAtomically makes, and nothing else.
bool isTemporaryName(const std::string& entry, const std::set<std::string>& bases)
{
    constexpr std::size_t suffix = 7;
    if (entry.size() < 2 + suffix || entry[0] != '.' || entry[entry.size() - suffix] != '.')
        return false;
    if (bases.count(entry.substr(1, entry.size() - 1 - suffix)) == 0)
        return false;
    for (std::size_t i = entry.size() - suffix + 1; i < entry.size(); ++i) {
        const char c = entry[i];
        if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')))
            return false;
    }
    return true;
}

void removeLeftoversIn(const std::string& directory, const std::set<std::string>& bases)
{
    DIR* dir = ::opendir(directory.c_str());
    if (!dir)
        return;
    const int dirFd = ::dirfd(dir);
    const std::time_t now = std::time(nullptr);
    while (const dirent* entry = ::readdir(dir)) {
        if (!isTemporaryName(entry->d_name, bases))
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

bool fileExists(const std::string& name)
{
    struct stat st;
    if (::lstat(name.c_str(), &st) != 0)
        return false;
    if (S_ISLNK(st.st_mode) && ::stat(name.c_str(), &st) != 0)
        return true;
    return !S_ISDIR(st.st_mode);
}

std::string expandFileName(const std::string& name)
{
    std::error_code ec;
    const fs::path absolute = fs::absolute(fs::path(name), ec);
    return ec ? name : absolute.lexically_normal().string();
}

std::string systemErrorText(int err)
{
    std::string text = std::strerror(err);
    while (!text.empty() && (text.back() == '.' || text.back() == ' ' || text.back() == '\n'
                             || text.back() == '\r' || text.back() == '\t'))
        text.pop_back();
    return text;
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
        throwFileError("Cannot open file", name, failureReason(name, errno));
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

    const std::string directory = directoryOf(target);
    std::string temporary = (fs::path(directory) / ("." + fs::path(name).filename().string() + ".XXXXXX")).string();
    Descriptor fd(::mkostemp(temporary.data(), O_CLOEXEC));
    if (fd.get() < 0)
        throwFileError("Cannot create file", name, errno);
    // The lock tells a later start-up that this file is a running save's, not
    // a leftover. The second descriptor keeps it after the first is closed to
    // check for write errors, through the rename.
    lockWaiting(fd.get(), LOCK_EX);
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

    auto fail = [&](int err) {
        fd.close();
        ::unlink(temporary.c_str());
        throwFileError("Cannot create file", name, err);
    };

    if (::fchmod(fd.get(), mode) != 0)
        fail(errno);
    if (!writeAll(fd.get(), bytes.data(), bytes.size()))
        fail(errno);
    if (::fsync(fd.get()) != 0)
        fail(errno);
    if (fd.close() != 0) {
        const int err = errno;
        ::unlink(temporary.c_str());
        throwFileError("Cannot create file", name, err);
    }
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

void removeSaveLeftovers(const std::vector<std::string>& names) noexcept
{
    try {
        // Each directory once, with the last parts of the names whose saves
        // may have left files there.
        std::map<std::string, std::set<std::string>> places;
        auto note = [&places](const std::string& path, const std::string& base) {
            if (char* directory = ::realpath(directoryOf(path).c_str(), nullptr)) {
                places[directory].insert(base);
                std::free(directory);
            }
        };
        for (const std::string& name : names) {
            const std::string base = fs::path(name).filename().string();
            note(name, base);
            if (!isSymbolicLink(name))
                continue;
            if (char* target = ::realpath(name.c_str(), nullptr)) {
                note(target, base);
                std::free(target);
            }
        }
        for (const auto& [directory, bases] : places)
            removeLeftoversIn(directory, bases);
    } catch (...) {
    }
}
