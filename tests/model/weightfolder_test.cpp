// The folder of ten weight files: what a missing or unreadable file means to
// the recogniser's start and to the trainer and teaching, and writes that
// never cost the old weights.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

#include "errors.h"
#include "filetest.h"
#include "weightfile.h"
#include "weightfolder.h"

namespace {

// Neuron n with weight 0 set to n + 1, the rest 0: each file tells which
// neuron it holds.
NeuronBank numberedBank()
{
    NeuronBank bank;
    for (int n = 0; n < NeuronCount; ++n)
        bank[n].Weights[0] = n + 1;
    return bank;
}

std::string thrownBy(const std::function<void()>& body)
{
    try {
        body();
    } catch (const FileError& error) {
        return error.what();
    }
    return "nothing thrown";
}

class WeightFolderTest : public TempDirTest {
protected:
    void SetUp() override
    {
        TempDirTest::SetUp();
        folder_.write(numberedBank());
        for (int n = 0; n < NeuronCount; ++n)
            old_.push_back(readBytes(folder_.pathOf(n)));
    }

    const WeightFolder folder_{"."};
    std::vector<Bytes> old_;
};

// A file that fails to load is kept until its neuron changes: by training
// (changed) or by New Net. Its failure never costs the other files, and a
// missing file is a first run's zero neuron, not a failure.
TEST_F(WeightFolderTest, zeroNeuronRule_missingIsZero_failedIsKeptUntilItsNeuronChanges)
{
    struct Row {
        const char* change;
        bool keepsThree;
        bool keepsEight;
    };
    for (const Row& row : {Row{"none", true, true}, Row{"eightTrained", true, false}, Row{"newNet", false, false}}) {
        SCOPED_TRACE(row.change);
        ASSERT_TRUE(folder_.save(numberedBank()).empty());
        std::filesystem::resize_file("3.hlt", 17);
        std::filesystem::resize_file("8.hlt", 5);
        std::filesystem::remove("6.hlt");

        WeightFolder::Loaded loaded = folder_.load(WeightFolder::Missing::ZeroNeuron);
        NeuronBank& bank = loaded.bank;
        ASSERT_EQ(loaded.failures.size(), 2u);
        EXPECT_NE(loaded.failures[0].find(dir_ + "/3.hlt"), std::string::npos) << loaded.failures[0];
        EXPECT_NE(loaded.failures[1].find(dir_ + "/8.hlt"), std::string::npos) << loaded.failures[1];
        EXPECT_EQ(bank[3].Weights, TFloats(InputCount, 0.0));
        EXPECT_EQ(bank[6].Weights, TFloats(InputCount, 0.0));
        EXPECT_FALSE(bank.keepsFile(6)) << "a missing file is written at the end";
        EXPECT_EQ(bank[5].Weights[0], 6.0) << "the others still load";
        if (std::string(row.change) == "eightTrained")
            bank.changed(8);
        if (std::string(row.change) == "newNet")
            bank.newNet();
        EXPECT_TRUE(folder_.save(bank).empty());
        EXPECT_EQ(std::filesystem::file_size("3.hlt"), row.keepsThree ? 17u : 3204u);
        EXPECT_EQ(std::filesystem::file_size("8.hlt"), row.keepsEight ? 5u : 3204u);
        EXPECT_EQ(std::filesystem::file_size("6.hlt"), 3204u);
    }
}

// The trainer and teaching work on all ten or on none: the error names what
// is wrong, and a folder that is complete loads whole.
TEST_F(WeightFolderTest, refusedRule_needsAllTen)
{
    struct Row {
        const char* what;
        std::string folder;
        std::function<void()> prepare;
        std::string message; // a part of the error's text
    };
    const Row rows[] = {
        {"no folder", "nowhere", [] {}, "\"" + dir_ + "/nowhere\" is not a folder of weight files"},
        {"a file for the folder", "plain", [] { writeBytes("plain", {1}); },
         "\"" + dir_ + "/plain\" is not a folder of weight files"},
        {"a missing file", ".", [] { std::filesystem::remove("6.hlt"); },
         "Weight file \"" + dir_ + "/6.hlt\" does not exist"},
        {"a directory for a file", ".",
         [] {
             std::filesystem::remove("4.hlt");
             std::filesystem::create_directory("4.hlt");
         },
         "Weight file \"" + dir_ + "/4.hlt\" does not exist"},
        {"a short file", ".", [] { std::filesystem::resize_file("3.hlt", 17); },
         "Weight file \"" + dir_ + "/3.hlt\" holds 1 weights"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        row.prepare();
        const std::string message =
            thrownBy([&] { WeightFolder(row.folder).load(WeightFolder::Missing::Refused); });
        EXPECT_NE(message.find(row.message), std::string::npos) << message;
        std::filesystem::remove_all("4.hlt");
        folder_.write(numberedBank());
    }
    const WeightFolder::Loaded loaded = folder_.load(WeightFolder::Missing::Refused);
    EXPECT_TRUE(loaded.failures.empty());
    for (int n = 0; n < NeuronCount; ++n)
        EXPECT_EQ(loaded.bank[n].Weights[0], n + 1.0) << n;
}

TEST_F(WeightFolderTest, write_makesTheFolders_orSaysWhyItCannot)
{
    WeightFolder("a/b").write(numberedBank());
    for (int n = 0; n < NeuronCount; ++n)
        EXPECT_EQ(readBytes("a/b/" + std::to_string(n) + ".hlt"), old_[std::size_t(n)]) << n;

    writeBytes("plain", {1});
    EXPECT_EQ(thrownBy([] { WeightFolder("plain/sub").write(numberedBank()); }),
              "Cannot create folder \"" + dir_ + "/plain/sub\". Not a directory");
}

// A folder whose files cannot even be looked at (a disk error, a path that
// cannot be followed) is no first run: each file is a failure and kept,
// never saved over with the zeros its neuron starts from.
TEST_F(WeightFolderTest, zeroNeuronRule_filesThatCannotBeLookedAt_areFailuresAndKept)
{
    std::filesystem::create_symlink("loop", "loop");
    struct Row {
        std::string folder;
        std::string reason;
    };
    for (const Row& row : {Row{"loop", "Too many levels of symbolic links"}, Row{"0.hlt", "Not a directory"},
                           Row{std::string(300, 'x'), "File name too long"}}) {
        SCOPED_TRACE(row.reason);
        const WeightFolder::Loaded loaded = WeightFolder(row.folder).load(WeightFolder::Missing::ZeroNeuron);
        // Ten, and whether a change was left there cannot be told either.
        ASSERT_EQ(loaded.failures.size(), 11u);
        EXPECT_EQ(loaded.failures[3], "Cannot open file \"" + dir_ + "/" + row.folder + "/3.hlt\". " + row.reason);
        for (int n = 0; n < NeuronCount; ++n)
            EXPECT_TRUE(loaded.bank.keepsFile(n)) << n;
    }
}

} // namespace
