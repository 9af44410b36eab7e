#pragma once
// Who uses a working folder. The recogniser writes all ten weight files when
// it closes, so weights replaced in its folder while it runs would silently
// be undone: it holds a shared lock on the folder itself for its lifetime,
// and whoever replaces the weights there takes the lock exclusively first.
// The lock is an advisory flock on the directory: no file is added to it.

#include <chrono>
#include <string>

#include "errors.h"

// The folder is held by another process the way that keeps this one out.
class FolderBusyError : public ModelError {
public:
    using ModelError::ModelError;
};

// "The folder "<full path>" is in use by another program that is changing
// its weights": what a program says when a FolderLock kept it out.
std::string folderInUse(const std::string& dir);

class FolderLock {
public:
    enum class Kind { Shared, Exclusive };

    // Locks the folder dir, waiting at most patience (zero: not at all) for
    // a holder of the other kind to let go; held() is false when it did not.
    // A folder that cannot be opened or locked (a file system without locks)
    // is not locked and counts as held: the lock only keeps well-behaved
    // users apart.
    FolderLock(const std::string& dir, Kind kind, std::chrono::milliseconds patience);
    ~FolderLock();
    FolderLock(const FolderLock&) = delete;
    FolderLock& operator=(const FolderLock&) = delete;

    // False only when another process holds the folder the other way.
    bool held() const { return held_; }

private:
    int fd_ = -1;
    bool held_ = true;
};
