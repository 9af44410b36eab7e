// Two processes on one weight file: a save waits while another process reads
// the file, and a load waits while another process saves it. The order of
// events is read from a pipe both processes write to.

#include <gtest/gtest.h>

#include <chrono>
#include <fcntl.h>
#include <fstream>
#include <sstream>
#include <sys/file.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

#include "filetest.h"
#include "uNeuro.h"

namespace {

// True once process pid waits for a file lock: /proc/locks lists it with "->".
bool waitsForALock(pid_t pid)
{
    std::ifstream locks("/proc/locks");
    for (std::string line; std::getline(locks, line);) {
        std::istringstream fields(line);
        std::string field;
        bool blocked = false;
        while (fields >> field) {
            if (field == "->")
                blocked = true;
            else if (blocked && field == std::to_string(pid))
                return true;
        }
    }
    return false;
}

void put(int fd, char c)
{
    [[maybe_unused]] ssize_t ignored = ::write(fd, &c, 1);
}

struct Contention {
    const char* name;
    int heldLock;     // what the other process holds on the file
    const char* work; // what this process then does: "save" or "load"
};

void PrintTo(const Contention& c, std::ostream* os) { *os << c.name; }

class SharedWeightFile : public TempDirTest, public ::testing::WithParamInterface<Contention> {};

TEST_P(SharedWeightFile, waitsUntilTheOtherProcessLetsGo)
{
    neuronFilledWith(0.5, 1).SaveToFile("2.hlt");
    const Bytes before = readBytes("2.hlt");

    int locked[2], release[2], events[2];
    ASSERT_EQ(::pipe(locked), 0);
    ASSERT_EQ(::pipe(release), 0);
    ASSERT_EQ(::pipe(events), 0);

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

    // This process's work, writing 'D' when done.
    const std::string work = GetParam().work;
    const pid_t worker = ::fork();
    if (worker == 0) {
        ::close(release[1]);
        if (work == "save") {
            neuronFilledWith(-0.25, 2).SaveToFile("2.hlt");
        } else {
            TNeyron n(InputCount);
            n.LoadFromFile("2.hlt");
        }
        put(events[1], 'D');
        ::_exit(0);
    }
    ::close(events[1]);

    // Let go once the work waits for the lock, or has finished without
    // waiting (the failure this test is after). The deadline only keeps a
    // broken build from hanging.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    int status = 0;
    bool finished = false;
    while (!waitsForALock(worker) && std::chrono::steady_clock::now() < deadline) {
        if (::waitpid(worker, &status, WNOHANG) == worker) {
            finished = true;
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    put(release[1], 'x');
    ::close(release[1]);

    std::string order;
    char c;
    while (::read(events[0], &c, 1) == 1)
        order += c;
    ::close(events[0]);
    ::close(locked[0]);
    ::waitpid(holder, nullptr, 0);
    if (!finished)
        ::waitpid(worker, &status, 0);

    EXPECT_EQ(order, "RD") << "R: the other process let go; D: the " << work << " finished";
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    if (work == "save") {
        EXPECT_NE(readBytes("2.hlt"), before);
    }
    EXPECT_EQ(entryCount(), 1u);
}

INSTANTIATE_TEST_SUITE_P(Cases, SharedWeightFile, ::testing::Values(
    Contention{"saveWhileAnotherProcessReads",  LOCK_SH, "save"},
    Contention{"loadWhileAnotherProcessSaves",  LOCK_EX, "load"}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
