#include "fileio.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "errors.h"

namespace fs = std::filesystem;

namespace {

[[noreturn]] void throwFileError(const char* what, const std::string& name, int err)
{
    throw FileError(std::string(what) + " \"" + expandFileName(name) + "\". " + systemErrorText(err));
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

} // namespace

bool fileExists(const std::string& name)
{
    struct stat st;
    return ::stat(name.c_str(), &st) == 0 && !S_ISDIR(st.st_mode);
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

Bytes readWholeFile(const std::string& name)
{
    Descriptor fd(::open(name.c_str(), O_RDONLY | O_CLOEXEC));
    if (fd.get() < 0)
        throwFileError("Cannot open file", name, errno);

    Bytes bytes;
    unsigned char chunk[16384];
    for (;;) {
        const ssize_t got = ::read(fd.get(), chunk, sizeof chunk);
        if (got < 0) {
            if (errno == EINTR)
                continue;
            throwFileError("Cannot open file", name, errno);
        }
        if (got == 0)
            break;
        bytes.insert(bytes.end(), chunk, chunk + got);
    }
    return bytes;
}

void writeFileAtomically(const std::string& name, const Bytes& bytes)
{
    const std::string directory = directoryOf(name);
    std::string temporary = (fs::path(directory) / ("." + fs::path(name).filename().string() + ".XXXXXX")).string();

    Descriptor fd(::mkstemp(temporary.data()));
    if (fd.get() < 0)
        throwFileError("Cannot create file", name, errno);

    // A new file gets the permissions a plain create would give it, and a
    // replaced one keeps its own.
    struct stat old;
    mode_t mode;
    if (::stat(name.c_str(), &old) == 0 && S_ISREG(old.st_mode)) {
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
    if (::rename(temporary.c_str(), name.c_str()) != 0) {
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
