// Teaching a working folder: the new weights, the backup, restoring it, and
// the old weights kept whole whenever anything goes wrong.
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>

#include "filetest.h"
#include "folderlock.h"
#include "teaching.h"
#include "weightfile.h"
#include "weightfolder.h"

namespace {

class Teaching : public TempDirTest {
protected:
    void SetUp() override
    {
        TempDirTest::SetUp();
        // Neuron n weighs cells of column n: different enough to tell apart,
        // and drawings in columns 10 ... 19 are misread at first.
        for (int n = 0; n < NeuronCount; ++n) {
            TNeyron neuron(InputCount);
            for (int k = 0; k < GridSize; ++k)
                neuron.Weights[std::size_t(n * GridSize + k)] = -0.01;
            neuron.SaveToFile(weightFileName(n));
            old_.push_back(readBytes(weightFileName(n)));
        }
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

    std::vector<Bytes> old_;
    std::vector<Drawing> drawings_;
};

TEST_F(Teaching, teachFolder_replacesWeightsAndKeepsBackup)
{
    const TeachResult result = teachFolder(".", drawings_);
    EXPECT_EQ(result.check.drawings, 30);
    EXPECT_GT(result.check.rightAfter, result.check.rightBefore);
    expectOldWeightsIn("backup");
    NeuronBank taught = WeightFolder(".").load(WeightFolder::Missing::Refused).bank;
    EXPECT_EQ(countRight(taught, drawings_), 30);
}

TEST_F(Teaching, restoreBackup_putsBackTheWeightsFromBefore)
{
    teachFolder(".", drawings_);
    restoreBackup(".");
    expectOldWeightsIn(".");
}

TEST_F(Teaching, failures_keepTheOldWeights)
{
    struct Case {
        const char* what;
        void (*prepare)();
        bool busy = false;
    };
    const Case cases[] = {
        {"a directory in the way of a backup file", [] { std::filesystem::create_directories("backup/4.hlt"); }},
        {"a path through a regular file for the backup", [] { writeBytes("backup", {1}); }},
        {"a missing weight file", [] { std::filesystem::rename("6.hlt", "6.moved"); }},
        {"the recogniser running in the folder", [] {}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.prepare();
        std::optional<FolderLock> recogniser;
        if (c.busy)
            recogniser.emplace(".", FolderLock::Kind::Shared, false);
        if (c.busy)
            EXPECT_THROW(teachFolder(".", drawings_), FolderBusyError);
        else
            EXPECT_THROW(teachFolder(".", drawings_), FileError);
        recogniser.reset();
        if (std::filesystem::exists("6.moved"))
            std::filesystem::rename("6.moved", "6.hlt");
        expectOldWeightsIn(".");
        std::filesystem::remove_all("backup");
    }
}

TEST_F(Teaching, restoreBackup_withoutBackup_changesNothing)
{
    EXPECT_THROW(restoreBackup("."), FileError);
    expectOldWeightsIn(".");
}

} // namespace
