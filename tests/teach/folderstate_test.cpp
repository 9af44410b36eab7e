// What the teach window and ormiquent --restore-weights tell before they
// change anything: a recogniser running in the folder, and the kept weights
// a restore offers, named as the user knows them.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <optional>

#include "filetest.h"
#include "folderlock.h"
#include "folderstate.h"
#include "weightfile.h"

namespace {

class FolderState : public TempDirTest {
protected:
    // Ten weight files in folder, each filled with value.
    static void putWeights(const std::string& folder, double value)
    {
        std::filesystem::create_directories(folder);
        for (int n = 0; n < NeuronCount; ++n)
            neuronFilledWith(value, 1).SaveToFile(folder + "/" + weightFileName(n));
    }
};

TEST_F(FolderState, recogniserRunning_onlyWhileOneHoldsTheFolderShared)
{
    EXPECT_FALSE(recogniserRunning("."));
    {
        const FolderLock recogniser(".", FolderLock::Kind::Shared, std::chrono::milliseconds(0));
        EXPECT_TRUE(recogniserRunning("."));
    }
    // A teaching or restore under way is no recogniser.
    const FolderLock change(".", FolderLock::Kind::Exclusive, std::chrono::milliseconds(0));
    EXPECT_FALSE(recogniserRunning("."));
}

TEST_F(FolderState, restoreChoices_nameEachKeptSetAsTheUserKnowsIt)
{
    putWeights(".", 0.3);
    EXPECT_TRUE(restoreChoices(".", "defaults").empty());
    putWeights("defaults", 0.1);
    putWeights("backup/last", 0.2);
    putWeights("backup/first", 0.1);

    const auto choices = restoreChoices(".", "defaults");
    ASSERT_EQ(choices.size(), 2u);
    EXPECT_EQ(choices[0].set, BackupSet::Last);
    EXPECT_EQ(choices[0].words, "the weights before your last teaching");
    EXPECT_EQ(choices[0].option, "last");
    EXPECT_EQ(choices[1].set, BackupSet::First);
    EXPECT_EQ(choices[1].words, "the weights the program came with");
    EXPECT_EQ(choices[1].option, "original");

    // Weights the folder held before its first teaching are its own, not the
    // program's; where the program's are unknown, only "first" is sure.
    putWeights("backup/first", 0.4);
    EXPECT_EQ(restoreChoices(".", "defaults")[1].words, "the weights this folder had before your first teaching");
    EXPECT_EQ(restoreChoices(".", "")[1].words, "the weights from before your first teaching");
    EXPECT_EQ(restoreChoices(".", "nowhere")[1].words, "the weights this folder had before your first teaching");
}

TEST_F(FolderState, nothingToRestore_saysWhyWithTheFullPath)
{
    putWeights(".", 0.3);
    EXPECT_EQ(nothingToRestore(".", BackupSet::Last),
              "There is nothing to restore: the weights in \"" + dir_
                  + "\" have not been taught, so no earlier ones are kept there");
    // An earlier version kept one set, right in backup/.
    putWeights("backup", 0.2);
    ASSERT_EQ(restoreChoices(".").size(), 1u);
    EXPECT_EQ(nothingToRestore(".", BackupSet::First),
              "There is nothing to restore: \"" + dir_
                  + "/backup/first\" does not hold the weights from before your first teaching");
}

} // namespace
