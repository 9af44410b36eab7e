#include "outputfolder.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <vector>

#include <unistd.h>

#include "digitimage.h"

void prepareOutputFolder(const std::string& dir)
{
    const std::string failure = "Cannot write the weight files to \"" + dir + "\": ";
    std::error_code error;
    if (std::filesystem::exists(dir, error) && !std::filesystem::is_directory(dir, error))
        throw DataError(failure + "it is not a folder");
    std::filesystem::create_directories(dir, error);
    if (error)
        throw DataError(failure + "the folder cannot be made (" + error.message() + ")");

    // Asked before any drawing or fitting: a folder that refuses files (a
    // read-only mount, /proc, a full disk) would otherwise only show after
    // the whole run.
    std::string name = (std::filesystem::path(dir) / ".ormiquent-trainer-probe.XXXXXX").string();
    std::vector<char> buffer(name.begin(), name.end());
    buffer.push_back('\0');
    const int fd = ::mkstemp(buffer.data());
    if (fd < 0)
        throw DataError(failure + "no file can be made in it (" + std::strerror(errno) + ")");
    ::close(fd);
    ::unlink(buffer.data());
}
