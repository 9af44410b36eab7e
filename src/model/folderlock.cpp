/*
 * Locks a working folder by opening the directory itself and taking an advisory flock on its
 * descriptor, shared or exclusive; the lock lasts as long as the object keeps the descriptor open.
 */
#include "folderlock.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include "fileio.h"

std::string folderInUse(const std::string& dir)
{
    return "The folder \"" + expandFileName(dir) + "\" is in use by another program that is changing its weights";
}

FolderLock::FolderLock(const std::string& dir, Kind kind, std::chrono::milliseconds patience)
{
    // An empty dir stands for the current folder.
    fd_ = ::open(dir.empty() ? "." : dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd_ < 0)
        return;
    // Only a refusal with EWOULDBLOCK, that is another holder, clears held_; any other failure
    // leaves the folder counted as held.
    if (!lockWithPatience(fd_, kind == Kind::Shared ? LOCK_SH : LOCK_EX, patience) && errno == EWOULDBLOCK)
        held_ = false;
}

FolderLock::~FolderLock()
{
    // Closing the descriptor lets go of the lock.
    if (fd_ >= 0)
        ::close(fd_);
}
