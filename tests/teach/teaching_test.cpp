// Teaching a working folder: the new weights, the backup, restoring it, and
// the old weights kept whole whenever anything goes wrong.
#include <gtest/gtest.h>

#include <filesystem>
#include <chrono>
#include <optional>

#include "filetest.h"
#include "folderlock.h"
#include "teaching.h"
#include "weightfile.h"
#include "weightfolder.h"

namespace {

// Each test starts in an empty temporary folder with ten weight files and 30 drawings that the
// initial neurons misread.
class Teaching : public TempDirTest {
protected:
    void SetUp() override
    {
        TempDirTest::SetUp();
        // Neuron n weighs cells of column n: different enough to tell apart,
        // and drawings in columns 10 ... 19 are misread at first.
        for (int n = 0; n < NeuronCount; ++n) {
            // Only the GridSize cells of column n, from n * GridSize on, get a weight here.
            TNeyron neuron(InputCount);
            for (int k = 0; k < GridSize; ++k)
                neuron.Weights[std::size_t(n * GridSize + k)] = -0.01;
            neuron.SaveToFile(weightFileName(n));
            old_.push_back(readBytes(weightFileName(n)));
        }
        // Three rounds of the ten digits. Round r inks cells r to GridSize - 1 of column 10 +
        // digit, so each round's bar is one cell shorter.
        for (int round = 0; round < 3; ++round)
            for (int digit = 0; digit < NeuronCount; ++digit) {
                Drawing drawing;
                drawing.cells.fill(10);
                for (int k = round; k < GridSize; ++k)
                    drawing.cells[std::size_t((10 + digit) * GridSize + k)] = 0;
                drawing.digit = digit;
                drawings_.push_back(drawing);
            }
    }

    // The weight files of dir are still the ones the test started with.
    void expectOldWeightsIn(const std::string& dir)
    {
        for (int n = 0; n < NeuronCount; ++n)
            EXPECT_EQ(readBytes(dir + "/" + weightFileName(n)), old_[std::size_t(n)]) << n << ".hlt in " << dir;
    }

    // The bytes of each n.hlt as this setup wrote them, indexed by neuron.
    std::vector<Bytes> old_;
    std::vector<Drawing> drawings_;
};

TEST_F(Teaching, teachFolder_replacesWeightsAndKeepsBackup)
{
    const TeachResult result = teachFolder(".", drawings_);
    EXPECT_EQ(result.check.drawings, 30);
    EXPECT_GT(result.check.rightAfter, result.check.rightBefore);
    // An empty recovered text is expected when teaching a folder that holds no cut-off change.
    EXPECT_EQ(result.recovered, "");
    expectOldWeightsIn("backup/last");
    expectOldWeightsIn("backup/first");
    // Loading with Refused needs all ten files, so this also checks that teaching left a complete
    // folder.
    NeuronBank taught = WeightFolder(".").load(WeightFolder::Missing::Refused).bank;
    EXPECT_EQ(countRight(taught, drawings_), 30);
}

// Done twice: the last backup moves on, the first stays the weights from
// before any teaching, and each can be put back.
TEST_F(Teaching, twoTeachings_keepTheFirstWeightsAndTheLast)
{
    teachFolder(".", drawings_);
    std::vector<Bytes> once;
    for (int n = 0; n < NeuronCount; ++n)
        once.push_back(readBytes(weightFileName(n)));
    // The second teaching uses only round 0's ten drawings, so its weights differ from the first
    // teaching's.
    teachFolder(".", std::vector<Drawing>(drawings_.begin(), drawings_.begin() + 10));
    expectOldWeightsIn("backup/first");
    for (int n = 0; n < NeuronCount; ++n)
        EXPECT_EQ(readBytes("backup/last/" + weightFileName(n)), once[std::size_t(n)]) << n;

    EXPECT_EQ(restoreBackup(".", BackupSet::Last), "");
    for (int n = 0; n < NeuronCount; ++n)
        EXPECT_EQ(readBytes(weightFileName(n)), once[std::size_t(n)]) << n;
    restoreBackup(".", BackupSet::First);
    expectOldWeightsIn(".");
    // Restoring a set leaves both backup sets in place.
    EXPECT_TRUE(hasBackup(".", BackupSet::Last));
    EXPECT_TRUE(hasBackup(".", BackupSet::First));
}

// A folder taught by an earlier version keeps its one backup in backup/:
// it is the last one until the next teaching, and then the first.
TEST_F(Teaching, anEarlierVersionsBackup_isTheLastThenTheFirst)
{
    // The old weights are placed directly in backup/, and the working files are set to 0.5. That
    // folder has a last backup but no first one.
    std::filesystem::create_directory("backup");
    for (int n = 0; n < NeuronCount; ++n)
        writeBytes("backup/" + weightFileName(n), old_[std::size_t(n)]);
    for (int n = 0; n < NeuronCount; ++n)
        neuronFilledWith(0.5, 1).SaveToFile(weightFileName(n));
    EXPECT_TRUE(hasBackup(".", BackupSet::Last));
    EXPECT_FALSE(hasBackup(".", BackupSet::First));

    teachFolder(".", drawings_);
    expectOldWeightsIn("backup/first");
    // After teaching, the 0.5 weights that were current become the last backup.
    EXPECT_EQ(readBytes("backup/last/3.hlt"), encodeWeights(1, TFloats(InputCount, 0.5)));
}

TEST_F(Teaching, restoreBackup_putsBackTheWeightsFromBefore)
{
    teachFolder(".", drawings_);
    restoreBackup(".");
    expectOldWeightsIn(".");
}

// Each case prepares a fault, and for the busy case also holds the folder shared as a running
// recogniser would. Teaching must throw, the working weights must stay byte for byte the old ones,
// and the backup folder is removed so the next case starts without one.
TEST_F(Teaching, failures_keepTheOldWeights)
{
    struct Case {
        const char* what;
        void (*prepare)();
        const char* message;
        bool busy = false;
    };
    const Case cases[] = {
        {"a file in the way of the last backup",
         [] {
             std::filesystem::create_directory("backup");
             // backup/ must exist first, or this would be the path-through-a-file case below.
             writeBytes("backup/last", {1});
         },
         "Not a directory"},
        {"a path through a regular file for the backup", [] { writeBytes("backup", {1}); }, "Not a directory"},
        {"a missing weight file", [] { std::filesystem::rename("6.hlt", "6.moved"); }, "does not exist"},
        {"a directory for a weight file",
         [] {
             std::filesystem::rename("6.hlt", "6.moved");
             std::filesystem::create_directory("6.hlt");
         },
         "does not exist"},
        {"the recogniser running in the folder", [] {}, "Close it first", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.prepare();
        std::optional<FolderLock> recogniser;
        if (c.busy)
            recogniser.emplace(".", FolderLock::Kind::Shared, std::chrono::milliseconds(0));
        try {
            teachFolder(".", drawings_);
            ADD_FAILURE() << "taught";
        } catch (const FolderBusyError& error) {
            // Only the case that holds the lock may fail as busy.
            EXPECT_TRUE(c.busy);
            EXPECT_NE(std::string(error.what()).find(c.message), std::string::npos) << error.what();
        } catch (const FileError& error) {
            EXPECT_NE(std::string(error.what()).find(c.message), std::string::npos) << error.what();
        }
        // The lock is released before cleanup, and a moved 6.hlt is put back. remove_all also
        // clears the directory left by the directory case.
        recogniser.reset();
        if (std::filesystem::exists("6.moved")) {
            std::filesystem::remove_all("6.hlt");
            std::filesystem::rename("6.moved", "6.hlt");
        }
        expectOldWeightsIn(".");
        std::filesystem::remove_all("backup");
    }
}

// A backup set that cannot be read whole is never put back in part, nor
// over weights that cannot be read: nothing changes, and the error says why.
TEST_F(Teaching, restoreBackup_ofASetThatCannotBeRead_changesNothing)
{
    struct Case {
        const char* what;
        void (*prepare)();
        const char* message;
    };
    const Case cases[] = {
        {"a file for the set's folder",
         [] {
             std::filesystem::remove_all("backup/last");
             writeBytes("backup/last", {1});
         },
         "is not a folder of weight files"},
        {"a link loop for one of its files",
         [] {
             std::filesystem::remove("backup/last/4.hlt");
             // A relative link named 4.hlt that points to 4.hlt in its own folder, so following it
             // loops.
             std::filesystem::create_symlink("4.hlt", "backup/last/4.hlt");
         },
         "Too many levels of symbolic links"},
        {"one of its files missing", [] { std::filesystem::remove("backup/last/4.hlt"); }, "does not exist"},
        {"a current weight file that cannot be read",
         [] {
             std::filesystem::rename("6.hlt", "6.moved");
             // The same kind of loop, this time in place of a current weight file rather than a
             // backup file.
             std::filesystem::create_symlink("6.hlt", "6.hlt");
         },
         "Too many levels of symbolic links"},
    };
    // Each case teaches first, quickly with 5 steps, so there is a backup/last and a known taught
    // state. Afterwards the case resets to no backup and the old weights.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        AdaptOptions quick;
        quick.steps = 5;
        teachFolder(".", drawings_, quick);
        std::vector<Bytes> taught;
        for (int n = 0; n < NeuronCount; ++n)
            taught.push_back(readBytes(weightFileName(n)));
        c.prepare();
        try {
            restoreBackup(".");
            ADD_FAILURE() << "restored";
        } catch (const FileError& error) {
            EXPECT_NE(std::string(error.what()).find(c.message), std::string::npos) << error.what();
        }
        if (std::filesystem::exists("6.moved")) {
            std::filesystem::remove("6.hlt");
            std::filesystem::rename("6.moved", "6.hlt");
        }
        for (int n = 0; n < NeuronCount; ++n)
            EXPECT_EQ(readBytes(weightFileName(n)), taught[std::size_t(n)]) << n;
        std::filesystem::remove_all("backup");
        for (int n = 0; n < NeuronCount; ++n)
            writeBytes(weightFileName(n), old_[std::size_t(n)]);
    }
}

// With no backup of either set, restoring throws and the old weights stay in place.
TEST_F(Teaching, restoreBackup_withoutBackup_changesNothing)
{
    EXPECT_FALSE(hasBackup(".", BackupSet::Last));
    EXPECT_THROW(restoreBackup("."), FileError);
    EXPECT_THROW(restoreBackup(".", BackupSet::First), FileError);
    expectOldWeightsIn(".");
}

} // namespace
