#include <gtest/gtest.h>

#include <csignal>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "fileio.h"
#include "filetest.h"
#include "uNeuro.h"
#include "weightfile.h"
#include "weightfolder.h"

namespace {

// Sets name's modification time a minute back, without following a link:
// as a leftover looks by the next start.
void ageByAMinute(const std::string& name)
{
    struct stat st;
    ASSERT_EQ(::lstat(name.c_str(), &st), 0) << name;
    timespec times[2] = {st.st_atim, st.st_mtim};
    times[0].tv_sec -= 60;
    times[1].tv_sec -= 60;
    ASSERT_EQ(::utimensat(AT_FDCWD, name.c_str(), times, AT_SYMLINK_NOFOLLOW), 0) << name;
}

std::vector<std::string> entriesStartingWith(const std::string& folder, const std::string& prefix)
{
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        const std::string name = entry.path().filename().string();
        if (name.rfind(prefix, 0) == 0)
            names.push_back(name);
    }
    return names;
}

// A process that holds an exclusive lock on a file, as a running save holds
// its temporary file, until it is destroyed.
class LockHolder {
public:
    explicit LockHolder(const std::string& name)
    {
        int locked[2];
        if (::pipe(locked) != 0 || ::pipe(release_) != 0)
            return;
        pid_ = ::fork();
        if (pid_ == 0) {
            ::close(locked[0]);
            ::close(release_[1]);
            const int fd = ::open(name.c_str(), O_RDONLY | O_CLOEXEC);
            const char answer = fd >= 0 && ::flock(fd, LOCK_EX) == 0 ? 'L' : 'E';
            [[maybe_unused]] ssize_t ignored = ::write(locked[1], &answer, 1);
            char c;
            ignored = ::read(release_[0], &c, 1);
            ::_exit(0);
        }
        ::close(locked[1]);
        char answer = 0;
        ok_ = ::read(locked[0], &answer, 1) == 1 && answer == 'L';
        ::close(locked[0]);
    }
    ~LockHolder()
    {
        ::close(release_[1]);
        ::close(release_[0]);
        if (pid_ > 0)
            ::waitpid(pid_, nullptr, 0);
    }
    bool ok() const { return ok_; }

private:
    int release_[2] = {-1, -1};
    pid_t pid_ = -1;
    bool ok_ = false;
};

} // namespace

using SaveLeftovers = TempDirTest;

TEST_F(SaveLeftovers, ofASaveThatDied_isRemoved)
{
    // A save cut off by the file-size limit at the signal's default action
    // dies between writing its temporary file and renaming it.
    const pid_t pid = ::fork();
    if (pid == 0) {
        const rlimit noCore{0, 0};
        ::setrlimit(RLIMIT_CORE, &noCore);
        const rlimit limit{1000, 1000};
        ::setrlimit(RLIMIT_FSIZE, &limit);
        std::signal(SIGXFSZ, SIG_DFL);
        TNeyron(InputCount).SaveToFile("5.hlt");
        ::_exit(0);
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGXFSZ) << status;
    const std::vector<std::string> leftovers = entriesStartingWith(".", ".5.hlt.ormiquent-save-");
    ASSERT_EQ(leftovers.size(), 1u);
    ageByAMinute(leftovers[0]);

    removeSaveLeftovers(".");

    EXPECT_EQ(kindOf(leftovers[0]), "missing");
    EXPECT_EQ(entryCount(), 0u);
}

TEST_F(SaveLeftovers, thatASaveMayStillOwn_areKept)
{
    writeBytes(".2.hlt.ormiquent-save-Held00", Bytes(10, 1));
    ageByAMinute(".2.hlt.ormiquent-save-Held00");
    writeBytes(".3.hlt.ormiquent-save-Fresh0", Bytes(10, 1));  // just made: its save may not hold it yet
    LockHolder save(".2.hlt.ormiquent-save-Held00");
    ASSERT_TRUE(save.ok());

    removeSaveLeftovers(".");

    EXPECT_EQ(kindOf(".2.hlt.ormiquent-save-Held00"), "file");
    EXPECT_EQ(kindOf(".3.hlt.ormiquent-save-Fresh0"), "file");
}

// Only names this program makes carry its mark: a user's own ".3.hlt.backup"
// or any name an older program might have used is left alone.
TEST_F(SaveLeftovers, otherNamesAndNonFiles_areKept)
{
    const std::vector<std::string> others = {
        ".3.hlt.backup", ".5.hlt.ABCDEF", ".5.hlt.ormiquent-save-ABCDE", ".5.hlt.ormiquent-save-ABCDEFG",
        ".5.hlt.ormiquent-save-ABC-EF", ".5.hlt.ormiquent-saveABCDEF", "5.hlt.ormiquent-save-ABCDEF",
        ".5.hlt.ormiquent-sav-ABCDEF", ".ormiquent-save-ABCDEF"};
    for (const std::string& name : others) {
        writeBytes(name, Bytes(10, 1));
        ageByAMinute(name);
    }
    // Right names, but a link (never followed), a folder and a fifo: no save makes those.
    writeBytes("target", Bytes(10, 1));
    ageByAMinute("target");
    std::filesystem::create_symlink("target", ".6.hlt.ormiquent-save-Link00");
    ageByAMinute(".6.hlt.ormiquent-save-Link00");
    std::filesystem::create_directory(".7.hlt.ormiquent-save-Fold00");
    ageByAMinute(".7.hlt.ormiquent-save-Fold00");
    ASSERT_EQ(::mkfifo(".8.hlt.ormiquent-save-Fifo00", 0644), 0);
    ageByAMinute(".8.hlt.ormiquent-save-Fifo00");
    const std::size_t before = entryCount();

    removeSaveLeftovers(".");

    EXPECT_EQ(entryCount(), before);
    for (const std::string& name : others)
        EXPECT_EQ(kindOf(name), "file") << name;
    EXPECT_EQ(kindOf(".6.hlt.ormiquent-save-Link00"), "link to target");
    EXPECT_EQ(readBytes("target"), Bytes(10, 1));
}

// The folder a linked weight file leads into is someone else's: what is
// there stays, even under a name a save of ours would give.
TEST_F(SaveLeftovers, onlyInTheWorkingFolder_notWhereALinkLeads)
{
    std::filesystem::create_directory("store");
    writeBytes("store/four.hlt", Bytes(3204, 0));
    std::filesystem::create_symlink("store/four.hlt", "4.hlt");
    for (const char* name : {"store/.4.hlt.ormiquent-save-aB3dE9", ".9.hlt.ormiquent-save-Zz0000"}) {
        writeBytes(name, Bytes(10, 1));
        ageByAMinute(name);
    }

    WeightFolder(".").removeSaveLeftovers();

    EXPECT_EQ(kindOf("store/.4.hlt.ormiquent-save-aB3dE9"), "file");
    EXPECT_EQ(kindOf(".9.hlt.ormiquent-save-Zz0000"), "missing");
    EXPECT_EQ(kindOf("store/four.hlt"), "file");
    EXPECT_EQ(kindOf("4.hlt"), "link to store/four.hlt");
}
