/*
 * Exercises SaveToFile on weight files in a temporary folder. A save replaces the old file whole,
 * keeps its permission bits, and writes through chains of symbolic links without changing the
 * links. When a save fails, it throws a FileError naming the full path and a reason, and the
 * folder stays as it was. Two tests run saves in child processes, one under a file-size limit and
 * one killed at random moments, to check that the file is only ever the complete old image or the
 * complete new one.
 */
#include <gtest/gtest.h>

#include <csignal>
#include <random>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "childprocess.h"
#include "errors.h"
#include "filetest.h"
#include "uNeuro.h"

namespace {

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

// The temporary file that replaces the old one starts private; the
// replacement must still carry the old file's permission bits.
TEST_F(SafeSave, replacedFile_keepsItsPermissionBits)
{
    for (const mode_t mode : {0640, 0644, 0604, 0660, 0600}) {
        neuronFilledWith(0.5, 1).SaveToFile("0.hlt");
        ASSERT_EQ(::chmod("0.hlt", mode), 0);
        neuronFilledWith(-0.25, 2).SaveToFile("0.hlt");
        struct stat st;
        ASSERT_EQ(::stat("0.hlt", &st), 0);
        // Masking with 07777 compares only the permission, setuid, setgid and sticky bits, not the
        // file-type bits.
        EXPECT_EQ(st.st_mode & 07777, mode) << std::oct << mode;
    }
}

// One failing save: name becomes the test name, setUp picks what is built in the way of target,
// and reason is the text expected after the quoted path.
struct Unwritable {
    const char* name;
    const char* setUp; // what stands in the way
    const char* target;
    const char* reason;
};

void PrintTo(const Unwritable& c, std::ostream* os) { *os << c.name; }

class FailedSave : public TempDirTest, public ::testing::WithParamInterface<Unwritable> {};

TEST_P(FailedSave, reportsPathAndReason_leavesNoTrace)
{
    const std::string how = GetParam().setUp;
    const std::string target = GetParam().target;
    if (how == "directory")
        std::filesystem::create_directory(target);
    else if (how == "file")
        writeBytes("plain", Bytes(3, 1));
    else if (how == "fifo")
        ASSERT_EQ(::mkfifo(target.c_str(), 0644), 0);
    else if (how == "dangling link")
        std::filesystem::create_symlink("elsewhere/8.hlt", target);
    else if (how == "link loop") {
        // Two links that name each other, so resolving target never ends.
        std::filesystem::create_symlink("loop", target);
        std::filesystem::create_symlink(target, "loop");
    } else if (how == "link to a fifo") {
        ASSERT_EQ(::mkfifo("pipe", 0644), 0);
        std::filesystem::create_symlink("pipe", target);
    }
    // Snapshots taken before the save, so the test can check that a failed save adds no entry and
    // leaves the target's kind unchanged.
    const std::size_t before = entryCount();
    const std::string kind = kindOf(target);

    try {
        neuronFilledWith(0.5, 0).SaveToFile(target);
        FAIL() << "saved";
    } catch (const FileError& e) {
        EXPECT_EQ(std::string(e.what()),
                  "Cannot create file \"" + dir_ + "/" + target + "\". " + GetParam().reason);
    }
    EXPECT_EQ(entryCount(), before);
    EXPECT_EQ(kindOf(target), kind);
}

INSTANTIATE_TEST_SUITE_P(Cases, FailedSave, ::testing::Values(
    Unwritable{"directoryInTheWay",      "directory",      "8.hlt",       "Is a directory"},
    Unwritable{"pathThroughRegularFile", "file",           "plain/8.hlt", "Not a directory"},
    Unwritable{"fifoInTheWay",           "fifo",           "8.hlt",       "Not a regular file"},
    Unwritable{"linkToAFifo",            "link to a fifo", "8.hlt",       "Not a regular file"},
    Unwritable{"danglingLink",           "dangling link",  "8.hlt",       "Symbolic link to a missing file"},
    Unwritable{"linkLoop",               "link loop",      "8.hlt",       "Too many levels of symbolic links"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(SafeSave, throughSymbolicLinks_replacesTheTargetAndKeepsTheLinks)
{
    // 3.hlt -> link -> weights/three.hlt, the last link relative to its own folder.
    std::filesystem::create_directory("weights");
    neuronFilledWith(0.5, 1).SaveToFile("weights/three.hlt");
    ASSERT_EQ(::chmod("weights/three.hlt", 0640), 0);
    // The link 3.hlt -> weights/link resolves from the top folder, while weights/link -> three.hlt
    // resolves inside weights.
    std::filesystem::create_symlink("weights/link", "3.hlt");
    std::filesystem::create_symlink("three.hlt", "weights/link");

    // Saving through the outer name must rewrite weights/three.hlt and leave both links as links.
    neuronFilledWith(-0.25, 2).SaveToFile("3.hlt");

    EXPECT_EQ(kindOf("3.hlt"), "link to weights/link");
    EXPECT_EQ(kindOf("weights/link"), "link to three.hlt");
    TNeyron n(InputCount);
    n.LoadFromFile("weights/three.hlt");
    EXPECT_EQ(n.Header, 2);
    EXPECT_EQ(n.Weights[0], -0.25);
    struct stat st;
    ASSERT_EQ(::stat("weights/three.hlt", &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0640u);
    EXPECT_EQ(entryCount(), 2u) << "no temporary file is left";
    std::size_t inWeights = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator("weights"))
        ++inWeights;
    EXPECT_EQ(inWeights, 2u) << "no temporary file is left";
}

TEST_F(SafeSave, fileSizeLimit_keepsOldFileByteForByte)
{
    neuronFilledWith(0.5, 3).SaveToFile("9.hlt");
    const Bytes old = readBytes("9.hlt");

    const std::string message = inChild([] {
        // Ignoring SIGXFSZ means a write past the limit fails with an error the save can report as
        // "File too large", instead of the signal killing the child.
        std::signal(SIGXFSZ, SIG_IGN);
        // 1000 bytes is below the 3204 bytes of a 400-weight file, so the new image cannot be
        // written in full.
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
    // The old file must match byte for byte, neither cut short nor partly overwritten.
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

    // A fixed seed gives the same kill times on every run.
    std::mt19937 random(12345);
    std::uniform_int_distribution<int> delay(0, 3000);
    // A hundred rounds, each killing the saving child after a random wait of up to 3000
    // microseconds.
    for (int round = 0; round < 100; ++round) {
        const pid_t pid = ::fork();
        if (pid == 0) {
            // The child saves the two images in turn until it is killed, so a kill can land at any
            // point of a save.
            for (int i = 0;; ++i)
                (i % 2 ? a : b).SaveToFile("1.hlt");
        }
        ::usleep(static_cast<useconds_t>(delay(random)));
        ::kill(pid, SIGKILL);
        ::waitpid(pid, nullptr, 0);
        const Bytes now = readBytes("1.hlt");
        // Whatever the moment of the kill, the file must equal one of the two complete images.
        ASSERT_TRUE(now == imageA || now == imageB) << "round " << round << ": " << now.size() << " bytes";
    }
}
