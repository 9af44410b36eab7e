#include <gtest/gtest.h>

#include <csignal>
#include <random>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include "errors.h"
#include "tempdir.h"
#include "uNeuro.h"

namespace {

TNeyron neuronFilledWith(double value, std::int32_t header)
{
    TNeyron n(InputCount);
    std::fill(n.Weights.begin(), n.Weights.end(), value);
    n.Header = header;
    return n;
}

// Runs body in a child process and returns what it wrote to the pipe.
template <typename Body>
std::string inChild(Body body)
{
    int fds[2];
    if (::pipe(fds) != 0)
        return "pipe failed";
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::close(fds[0]);
        const std::string result = body();
        [[maybe_unused]] ssize_t ignored = ::write(fds[1], result.data(), result.size());
        ::_exit(0);
    }
    ::close(fds[1]);
    std::string result;
    char buffer[512];
    ssize_t got;
    while ((got = ::read(fds[0], buffer, sizeof buffer)) > 0)
        result.append(buffer, static_cast<std::size_t>(got));
    ::close(fds[0]);
    int status = 0;
    ::waitpid(pid, &status, 0);
    return result;
}

} // namespace

using SafeSave = TempDirTest;

TEST_F(SafeSave, replacesOldFileWhole)
{
    neuronFilledWith(0.5, 1).SaveToFile("0.hlt");
    neuronFilledWith(-0.25, 2).SaveToFile("0.hlt");
    TNeyron n(InputCount);
    n.LoadFromFile("0.hlt");
    EXPECT_EQ(n.Header, 2);
    EXPECT_EQ(n.Weights[399], -0.25);
    EXPECT_EQ(entryCount(), 1u) << "no temporary file is left";
}

struct Unwritable {
    const char* name;
    const char* setUp; // what stands in the way
    const char* target;
    const char* systemText;
};

void PrintTo(const Unwritable& c, std::ostream* os) { *os << c.name; }

class FailedSave : public TempDirTest, public ::testing::WithParamInterface<Unwritable> {};

TEST_P(FailedSave, reportsPathAndReason_leavesNoTrace)
{
    const std::string how = GetParam().setUp;
    if (how == "directory")
        std::filesystem::create_directory(GetParam().target);
    else
        writeBytes("plain", Bytes(3, 1));
    const std::size_t before = entryCount();

    try {
        neuronFilledWith(0.5, 0).SaveToFile(GetParam().target);
        FAIL() << "saved";
    } catch (const FileError& e) {
        EXPECT_EQ(std::string(e.what()), std::string("Cannot create file \"") + dir_ + "/"
                                             + GetParam().target + "\". " + GetParam().systemText);
    }
    EXPECT_EQ(entryCount(), before);
}

INSTANTIATE_TEST_SUITE_P(Cases, FailedSave, ::testing::Values(
    Unwritable{"directoryInTheWay", "directory", "8.hlt", "Is a directory"},
    Unwritable{"pathThroughRegularFile", "file", "plain/8.hlt", "Not a directory"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(SafeSave, fileSizeLimit_keepsOldFileByteForByte)
{
    neuronFilledWith(0.5, 3).SaveToFile("9.hlt");
    const Bytes old = readBytes("9.hlt");

    const std::string message = inChild([] {
        std::signal(SIGXFSZ, SIG_IGN);
        rlimit limit{1000, 1000};
        ::setrlimit(RLIMIT_FSIZE, &limit);
        try {
            neuronFilledWith(-0.2, 4).SaveToFile("9.hlt");
            return std::string("saved");
        } catch (const FileError& e) {
            return std::string(e.what());
        }
    });

    EXPECT_EQ(message, "Cannot create file \"" + dir_ + "/9.hlt\". File too large");
    EXPECT_EQ(readBytes("9.hlt"), old);
    EXPECT_EQ(entryCount(), 1u);
}

TEST_F(SafeSave, killedWhileSaving_fileIsAlwaysOldOrNew)
{
    const TNeyron a = neuronFilledWith(0.5, 1);
    const TNeyron b = neuronFilledWith(-0.2, 2);
    a.SaveToFile("1.hlt");
    const Bytes imageA = readBytes("1.hlt");
    b.SaveToFile("1.hlt");
    const Bytes imageB = readBytes("1.hlt");

    std::mt19937 random(12345);
    std::uniform_int_distribution<int> delay(0, 3000);
    for (int round = 0; round < 100; ++round) {
        const pid_t pid = ::fork();
        if (pid == 0) {
            for (int i = 0;; ++i)
                (i % 2 ? a : b).SaveToFile("1.hlt");
        }
        ::usleep(static_cast<useconds_t>(delay(random)));
        ::kill(pid, SIGKILL);
        ::waitpid(pid, nullptr, 0);
        const Bytes now = readBytes("1.hlt");
        ASSERT_TRUE(now == imageA || now == imageB) << "round " << round << ": " << now.size() << " bytes";
    }
}
