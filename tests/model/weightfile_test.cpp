/*
 * Checks the weight-file format and TNeyron's LoadFromFile and SaveToFile. A file holds a
 * little-endian 32-bit header followed by the weights as little-endian doubles, 3204 bytes for 400
 * weights. A load reads the header and weights bit for bit and ignores spare bytes shorter than
 * one weight. It treats a missing name or a folder as nothing to load, and it refuses any size
 * whose whole-weight count is not 400 with a FileError naming the path and the counts. Names that
 * cannot be opened are loaded in a child process, so an open that blocks cannot stop the whole
 * run.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>

#include "childprocess.h"
#include "errors.h"
#include "filetest.h"
#include "uNeuro.h"
#include "weightfile.h"

namespace {

// An encoded image followed by extra 0xAB bytes, used to write files of exact sizes.
Bytes imageOf(std::int32_t header, const TFloats& weights, std::size_t trailing = 0)
{
    Bytes bytes = encodeWeights(header, weights);
    bytes.insert(bytes.end(), trailing, 0xAB);
    return bytes;
}

// Distinct weights -0.2, -0.199, -0.198 and so on, so a shifted or misordered weight changes the
// comparison.
TFloats rampWeights(std::size_t count)
{
    TFloats w(count);
    for (std::size_t i = 0; i < count; ++i)
        w[i] = 0.001 * static_cast<double>(i) - 0.2;
    return w;
}

// Gives a double's raw bits, which are needed to compare a NaN because a NaN never equals itself.
std::uint64_t bitsOf(double v)
{
    std::uint64_t b;
    std::memcpy(&b, &v, sizeof b);
    return b;
}

} // namespace

using WeightFile = TempDirTest;

TEST(WeightImage, isLittleEndianHeaderThenDoubles)
{
    const Bytes bytes = encodeWeights(0x01020304, {1.0});
    // The header 0x01020304 is stored lowest byte first. The value 1.0 is the IEEE 754 pattern
    // 0x3FF0000000000000, also stored lowest byte first.
    EXPECT_EQ(bytes, (Bytes{0x04, 0x03, 0x02, 0x01, 0, 0, 0, 0, 0, 0, 0xF0, 0x3F}));
}

TEST_F(WeightFile, neverLoadedNeuron_savesZeroFile)
{
    TNeyron n(InputCount);
    n.SaveToFile("3.hlt");
    // 4 + 400 * 8 = 3204 zero bytes, meaning header 0 and every weight 0.0.
    EXPECT_EQ(readBytes("3.hlt"), Bytes(3204, 0));
}

TEST_F(WeightFile, load_readsHeaderAndWeights_andIgnoresTrailingBytes)
{
    // Spare byte counts of 0, 5 and 7 are each less than one whole weight, so the count still
    // comes to 400.
    for (std::size_t trailing : {0u, 5u, 7u}) {
        writeBytes("1.hlt", imageOf(7, rampWeights(400), trailing));
        TNeyron n(InputCount);
        n.Output = 0.5;
        n.LoadFromFile("1.hlt");
        EXPECT_EQ(n.Header, 7);
        EXPECT_EQ(n.Weights, rampWeights(400));
        EXPECT_EQ(n.Inputs.size(), 400u);
        EXPECT_EQ(n.Output, 0.5) << "loading does not touch Output";
    }
}

TEST_F(WeightFile, roundTrip_keepsHeaderAndEveryBit)
{
    TFloats weights = rampWeights(400);
    // Negative zero, the smallest subnormal, minus infinity and a NaN carrying a payload, values
    // that a pass through text or arithmetic could alter.
    weights[0] = -0.0;
    weights[1] = std::numeric_limits<double>::denorm_min();
    weights[2] = -std::numeric_limits<double>::infinity();
    std::uint64_t payload = 0x7FF800000000BEEFull;
    std::memcpy(&weights[3], &payload, sizeof payload);
    writeBytes("2.hlt", imageOf(-123456, weights));

    TNeyron n(InputCount);
    n.LoadFromFile("2.hlt");
    n.SaveToFile("2.hlt");
    EXPECT_EQ(readBytes("2.hlt"), imageOf(-123456, weights));
    // The NaN payload must survive in the loaded weight itself, not only in the file.
    EXPECT_EQ(bitsOf(n.Weights[3]), payload);
}

TEST_F(WeightFile, missingFileOrDirectory_leavesNeuronAlone)
{
    std::filesystem::create_directory("5.hlt");
    // A name that does not exist and a name that is a folder both leave every field as it was,
    // without throwing.
    for (const char* name : {"4.hlt", "5.hlt"}) {
        TNeyron n(InputCount);
        n.Header = 9;
        n.Weights[17] = 0.75;
        n.Output = -0.5;
        n.LoadFromFile(name);
        EXPECT_EQ(n.Header, 9);
        EXPECT_EQ(n.Weights[17], 0.75);
        EXPECT_EQ(n.Output, -0.5);
    }
}

struct RefusedSize {
    std::size_t bytes;
    const char* fragment;
};

void PrintTo(const RefusedSize& c, std::ostream* os) { *os << c.bytes; }

class RefusedWeightFile : public TempDirTest, public ::testing::WithParamInterface<RefusedSize> {};

TEST_P(RefusedWeightFile, throwsNamingFileAndCounts_keepsNeuron)
{
    // The size is judged by (bytes - 4) / 8, rounded down. A file of 4 + 8 * 399 + 7 = 3203 bytes
    // therefore holds 399 weights, while 0 and 3 bytes are too short even for the header.
    writeBytes("6.hlt", Bytes(GetParam().bytes, 0x11));
    TNeyron n(InputCount);
    n.Weights[0] = 0.125;
    try {
        n.LoadFromFile("6.hlt");
        FAIL() << "accepted";
    } catch (const FileError& e) {
        const std::string message = e.what();
        EXPECT_NE(message.find(dir_ + "/6.hlt"), std::string::npos) << message;
        EXPECT_NE(message.find(GetParam().fragment), std::string::npos) << message;
    }
    // A refused load changes nothing: the header is still 0, both vectors are still 400 long, and
    // the weight set above is kept.
    EXPECT_EQ(n.Header, 0);
    EXPECT_EQ(n.Weights.size(), 400u);
    EXPECT_EQ(n.Inputs.size(), 400u);
    EXPECT_EQ(n.Weights[0], 0.125);
}

INSTANTIATE_TEST_SUITE_P(Sizes, RefusedWeightFile, ::testing::Values(
    RefusedSize{0, "0 bytes"},
    RefusedSize{3, "3 bytes"},
    RefusedSize{4, "holds 0 weights"},
    RefusedSize{4 + 8 * 399 + 7, "holds 399 weights; the neuron has 400"},
    RefusedSize{4 + 8 * 401, "holds 401 weights"}));

TEST_F(WeightFile, unopenableFile_reportsPathAndSystemText)
{
    // A socket exists but cannot be opened, even by root.
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // Binding the socket to the name 7.hlt creates a socket file in the test folder.
    std::strcpy(address.sun_path, "7.hlt");
    ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);

    TNeyron n(InputCount);
    try {
        n.LoadFromFile("7.hlt");
        FAIL() << "opened a socket";
    } catch (const FileError& e) {
        // Opening a socket file fails with ENXIO, whose system text is "No such device or
        // address".
        EXPECT_EQ(std::string(e.what()),
                  "Cannot open file \"" + dir_ + "/7.hlt\". No such device or address");
    }
    ::close(fd);
}

// Loads the named file in a child, which a blocking open would leave
// hanging: the message it threw, "loaded", or "timed out".
std::string loadInChild(const std::string& name)
{
    return inChild([name] {
        TNeyron n(InputCount);
        try {
            n.LoadFromFile(name);
            return std::string("loaded");
        } catch (const FileError& e) {
            return std::string(e.what());
        }
    }, 20);
}

struct UnreadableName {
    const char* name;
    const char* setUp;
    const char* reason;
    // Only the rows that build something along a longer path set this; the other rows load 5.hlt.
    std::string path = "5.hlt";  // what is loaded
};

void PrintTo(const UnreadableName& c, std::ostream* os) { *os << c.name; }

class UnreadableWeightFile : public TempDirTest, public ::testing::WithParamInterface<UnreadableName> {};

TEST_P(UnreadableWeightFile, refusedAtOnceNamingTheFile_leftAsItIs)
{
    const std::string how = GetParam().setUp;
    if (how == "fifo")
        ASSERT_EQ(::mkfifo("5.hlt", 0644), 0);
    else if (how == "link to a fifo") {
        ASSERT_EQ(::mkfifo("pipe", 0644), 0);
        std::filesystem::create_symlink("pipe", "5.hlt");
    } else if (how == "dangling link")
        std::filesystem::create_symlink("gone/5.hlt", "5.hlt");
    else if (how == "link loop") {
        std::filesystem::create_symlink("loop", "5.hlt");
        std::filesystem::create_symlink("5.hlt", "loop");
    } else if (how == "folder link loop")
        std::filesystem::create_symlink("loop", "loop");
    else if (how == "file for a folder")
        writeBytes("plain", Bytes(3204, 0));
    const std::string path = GetParam().path;
    const std::string kind = kindOf(path);

    // Running the load in a child lets a fifo whose open would block show up as "timed out"
    // instead of stopping the test run.
    EXPECT_EQ(loadInChild(path), "Cannot open file \"" + dir_ + "/" + path + "\". " + GetParam().reason);
    // Loading must not create, remove or replace whatever stands at the name.
    EXPECT_EQ(kindOf(path), kind);
}

// The nameTooLong row builds nothing; its 300-character folder name alone is refused.
INSTANTIATE_TEST_SUITE_P(Cases, UnreadableWeightFile, ::testing::Values(
    UnreadableName{"fifo",         "fifo",           "Not a regular file"},
    UnreadableName{"linkToAFifo",  "link to a fifo", "Not a regular file"},
    UnreadableName{"danglingLink", "dangling link",  "Symbolic link to a missing file"},
    UnreadableName{"linkLoop",     "link loop",      "Too many levels of symbolic links"},
    // Only "no such file" is a missing file: a name that cannot even be
    // looked at must not pass for a first run's.
    UnreadableName{"throughALinkLoop", "folder link loop", "Too many levels of symbolic links", "loop/5.hlt"},
    UnreadableName{"throughAFile",     "file for a folder", "Not a directory", "plain/5.hlt"},
    UnreadableName{"nameTooLong",      "",                  "File name too long", std::string(300, 'x') + "/5.hlt"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(WeightFile, hugeSparseFile_refusedFromItsLengthWithoutReadingIt)
{
    const int fd = ::open("3.hlt", O_CREAT | O_WRONLY | O_CLOEXEC, 0644);
    ASSERT_GE(fd, 0);
    // Sets the length to 1 GiB without writing any data, so the file is sparse and takes almost no
    // disk space.
    ASSERT_EQ(::ftruncate(fd, off_t(1) << 30), 0);
    ::close(fd);

    const std::string message = inChild([] {
        // Room for the test binary and a weight file, none for the gigabyte.
        long pages = 0;
        // The first field of /proc/self/statm is the process's total size in pages.
        std::ifstream("/proc/self/statm") >> pages;
        // The current size plus 256 MiB leaves room for normal work but too little to read the
        // whole gigabyte into memory.
        const rlim_t room = rlim_t(pages) * rlim_t(::sysconf(_SC_PAGESIZE)) + (rlim_t(256) << 20);
        const rlimit limit{room, room};
        ::setrlimit(RLIMIT_AS, &limit);
        TNeyron n(InputCount);
        try {
            n.LoadFromFile("3.hlt");
            return std::string("loaded");
        } catch (const FileError& e) {
            return std::string(e.what());
        }
    });
    // (2^30 - 4) / 8, rounded down, is 134217727 weights, a count that follows from the file
    // length alone.
    EXPECT_EQ(message, "Weight file \"" + dir_ + "/3.hlt\" holds 134217727 weights; the neuron has 400");
}

TEST(WeightFileName, isDigitThenExtension)
{
    // The name is the digit followed by ".hlt".
    EXPECT_EQ(weightFileName(0), "0.hlt");
    EXPECT_EQ(weightFileName(9), "9.hlt");
}
