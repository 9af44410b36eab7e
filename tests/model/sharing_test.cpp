// Two processes on one weight file: a save waits while another process reads
// the file, and a load waits while another process saves it, each for
// LockPatience at most. The order of events is read from a pipe both
// processes write to.

#include <gtest/gtest.h>

#include <chrono>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

#include "errors.h"
#include "filetest.h"
#include "uNeuro.h"

namespace {

void put(int fd, char c)
{
    [[maybe_unused]] ssize_t ignored = ::write(fd, &c, 1);
}

struct Contention {
    const char* name;
    int heldLock;     // what the other process holds on the file
    const char* work; // what this process then does: "save" or "load"
    bool letsGo;      // whether the other process lets go within LockPatience
};

void PrintTo(const Contention& c, std::ostream* os) { *os << c.name; }

class SharedWeightFile : public TempDirTest, public ::testing::WithParamInterface<Contention> {};

// The work waits while the other process holds the file, and goes on once it
// lets go; a process that keeps it beyond LockPatience gets a clear message
// and the file stays as it was.
TEST_P(SharedWeightFile, waitsUntilTheOtherProcessLetsGo_butNotForEver)
{
    neuronFilledWith(0.5, 1).SaveToFile("2.hlt");
    const Bytes before = readBytes("2.hlt");

    int locked[2], release[2], events[2], said[2];
    ASSERT_EQ(::pipe(locked), 0);
    ASSERT_EQ(::pipe(release), 0);
    ASSERT_EQ(::pipe(events), 0);
    ASSERT_EQ(::pipe(said), 0);

    // The other process: lock, say so, wait for the word, write 'R', let go.
    const pid_t holder = ::fork();
    if (holder == 0) {
        ::close(locked[0]);
        ::close(release[1]);
        ::close(events[0]);
        const int fd = ::open("2.hlt", O_RDONLY | O_CLOEXEC);
        put(locked[1], fd >= 0 && ::flock(fd, GetParam().heldLock) == 0 ? 'L' : 'E');
        char c;
        [[maybe_unused]] ssize_t ignored = ::read(release[0], &c, 1);
        put(events[1], 'R');
        ::_exit(0);
    }
    ::close(locked[1]);
    ::close(release[0]);
    char answer = 0;
    ASSERT_EQ(::read(locked[0], &answer, 1), 1);
    ASSERT_EQ(answer, 'L');

    // This process's work, writing 'D' when done and what it threw, if anything.
    const std::string work = GetParam().work;
    const pid_t worker = ::fork();
    if (worker == 0) {
        ::close(release[1]);
        std::string message;
        try {
            if (work == "save") {
                neuronFilledWith(-0.25, 2).SaveToFile("2.hlt");
            } else {
                TNeyron n(InputCount);
                n.LoadFromFile("2.hlt");
            }
        } catch (const FileError& error) {
            message = error.what();
        }
        put(events[1], 'D');
        [[maybe_unused]] ssize_t ignored = ::write(said[1], message.data(), message.size());
        ::_exit(0);
    }
    ::close(events[1]);
    ::close(said[1]);

    // A holder that lets go does so while the work waits for it; one that
    // keeps the file waits until the work has given up.
    int status = 0;
    if (GetParam().letsGo) {
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
    } else {
        ::waitpid(worker, &status, 0);
    }
    put(release[1], 'x');
    ::close(release[1]);

    std::string order;
    char c;
    while (::read(events[0], &c, 1) == 1)
        order += c;
    std::string message;
    while (::read(said[0], &c, 1) == 1)
        message += c;
    ::close(events[0]);
    ::close(said[0]);
    ::close(locked[0]);
    ::waitpid(holder, nullptr, 0);
    if (GetParam().letsGo)
        ::waitpid(worker, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);

    if (GetParam().letsGo) {
        EXPECT_EQ(order, "RD") << "R: the other process let go; D: the " << work << " finished";
        EXPECT_EQ(message, "");
        if (work == "save") {
            EXPECT_NE(readBytes("2.hlt"), before);
        }
    } else {
        EXPECT_EQ(order, "DR");
        const std::string reason = work == "save" ? "Cannot create file \"" + dir_ + "/2.hlt\". Another program is reading"
                                                  : "Cannot open file \"" + dir_ + "/2.hlt\". Another program is writing";
        EXPECT_EQ(message.rfind(reason, 0), 0u) << message;
        EXPECT_EQ(readBytes("2.hlt"), before);
    }
    EXPECT_EQ(entryCount(), 1u);
}

INSTANTIATE_TEST_SUITE_P(Cases, SharedWeightFile, ::testing::Values(
    Contention{"saveWhileAnotherProcessReads",      LOCK_SH, "save", true},
    Contention{"loadWhileAnotherProcessSaves",      LOCK_EX, "load", true},
    Contention{"saveWhileAnotherProcessKeepsReading",LOCK_SH, "save", false},
    Contention{"loadWhileAnotherProcessKeepsSaving", LOCK_EX, "load", false}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
