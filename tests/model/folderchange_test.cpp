// The ten weights and their backup sets replaced as one change: a failure
// or a kill at any step leaves the old sets or the new ones, and the next
// start finishes or undoes what a kill cut off, and says which.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <sys/wait.h>
#include <unistd.h>

#include "errors.h"
#include "filetest.h"
#include "folderchange.h"
#include "weightfile.h"
#include "weightfolder.h"

namespace {

namespace fs = std::filesystem;

NeuronBank bankOf(double value, std::int32_t header)
{
    NeuronBank bank;
    for (TNeyron& neuron : bank)
        neuron = neuronFilledWith(value, header);
    return bank;
}

Bytes bytesOf(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), {});
}

// Everything under dir, links not followed: each file with its bytes, each
// folder and link by its name. Two are equal only when not even a temporary
// file differs.
using Snapshot = std::map<std::string, Bytes>;
Snapshot snapshot(const std::string& dir)
{
    Snapshot files;
    for (const auto& entry : fs::recursive_directory_iterator(dir)) {
        const std::string name = fs::relative(entry.path(), dir).string();
        if (entry.is_symlink())
            files[name + " ->"] = {};
        else if (entry.is_directory())
            files[name + "/"] = {};
        else
            files[name] = bytesOf(entry.path().string());
    }
    return files;
}

std::string namesOf(const Snapshot& files)
{
    std::string names;
    for (const auto& entry : files)
        names += entry.first + " ";
    return names;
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

class FolderChangeTest : public TempDirTest {
protected:
    void SetUp() override
    {
        TempDirTest::SetUp();
        putOldSets();
        old_ = snapshot(".");
        teach([this](const std::string& step) { steps_.push_back(step); });
        new_ = snapshot(".");
        putOldSets();
    }

    // The folder before: its weights, and a last backup from a teaching
    // before; no first one yet.
    void putOldSets()
    {
        for (const auto& entry : fs::directory_iterator("."))
            fs::remove_all(entry.path());
        WeightFolder(".").write(current_);
        WeightFolder("backup/last").write(bankOf(0.125, 2));
    }

    // What Done does: new weights, the current ones as the last backup and,
    // as there is none, as the first.
    void teach(const ChangeStep& step)
    {
        WeightFolder(".", step).replaceSets("teaching", &taught_, {{"last", &current_}, {"first", &current_}});
    }

    bool committedBy(std::size_t step) const
    {
        return steps_[step].rfind("install ", 0) == 0 || steps_[step] == "clear";
    }

    const NeuronBank current_ = bankOf(0.25, 1);
    const NeuronBank taught_ = bankOf(-0.5, 3);
    std::vector<std::string> steps_;
    Snapshot old_;
    Snapshot new_;
};

TEST_F(FolderChangeTest, steps_stageEverythingBeforeTheCommit)
{
    ASSERT_EQ(steps_.size(), 1u + 12 + 1 + 12 + 1);
    EXPECT_EQ(steps_.front(), "record");
    EXPECT_EQ(steps_[13], "commit");
    EXPECT_EQ(steps_.back(), "clear");
    EXPECT_EQ(new_.count("backup/first/9.hlt"), 1u) << namesOf(new_);
    EXPECT_EQ(new_.size(), old_.size() + 11) << "nothing but the first set is added: " << namesOf(new_);
}

// A full disk or a failing file at any step before the commit changes
// nothing and leaves nothing; after it, the change is recorded and the
// next start finishes it.
TEST_F(FolderChangeTest, failingAtAnyStep_leavesTheOldSetsOrIsFinishedNext)
{
    for (std::size_t k = 0; k < steps_.size(); ++k) {
        SCOPED_TRACE(steps_[k]);
        putOldSets();
        const std::string message = thrownBy([&] {
            teach([&](const std::string& step) {
                if (step == steps_[k])
                    throw FileError("Cannot create file \"x\". No space left on device");
            });
        });
        EXPECT_EQ(message.rfind("Cannot create file \"x\". No space left on device", 0), 0u) << message;
        if (!committedBy(k)) {
            EXPECT_EQ(snapshot("."), old_) << namesOf(snapshot("."));
            continue;
        }
        EXPECT_NE(message.find("finished the next time the program starts"), std::string::npos) << message;
        EXPECT_TRUE(hasInterruptedChange("."));
        EXPECT_NE(finishInterruptedChange(".").find("has now been finished"), std::string::npos);
        EXPECT_EQ(snapshot("."), new_) << namesOf(snapshot("."));
    }
}

// A kill at any step: the next start finds the old sets or the new ones,
// whole, with no temporary file left, and says what it did.
TEST_F(FolderChangeTest, killedAtAnyStep_nextStartFindsTheOldSetsOrTheNew)
{
    for (std::size_t k = 0; k < steps_.size(); ++k) {
        SCOPED_TRACE(steps_[k]);
        putOldSets();
        const pid_t pid = ::fork();
        if (pid == 0) {
            teach([&](const std::string& step) {
                if (step == steps_[k])
                    ::_exit(9);
            });
            ::_exit(0);
        }
        int status = 0;
        ASSERT_EQ(::waitpid(pid, &status, 0), pid);
        ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 9) << status;

        const std::string said = recoverWorkingFolder(".");
        if (committedBy(k)) {
            EXPECT_NE(said.find("The teaching in \"" + dir_ + "\" was cut off part-way and has now been finished"),
                      std::string::npos) << said;
            EXPECT_EQ(snapshot("."), new_) << namesOf(snapshot("."));
        } else {
            // Killed before the first record is written, there is nothing to undo.
            EXPECT_EQ(said.empty(), k == 0) << said;
            if (k > 0) {
                EXPECT_NE(said.find("was cut off before it changed anything and has been undone"), std::string::npos)
                    << said;
            }
            EXPECT_EQ(snapshot("."), old_) << namesOf(snapshot("."));
        }
    }
}

// While a change is left unfinished the files may be a mix: the trainer and
// teaching refuse them, the recogniser loads them but writes none back.
TEST_F(FolderChangeTest, unfinishedChange_refusedOrKeptWhole)
{
    const pid_t pid = ::fork();
    if (pid == 0) {
        teach([](const std::string& step) {
            if (step == "install 5.hlt")
                ::_exit(9);
        });
        ::_exit(0);
    }
    ::waitpid(pid, nullptr, 0);
    ASSERT_TRUE(hasInterruptedChange("."));

    EXPECT_NE(thrownBy([] { WeightFolder(".").load(WeightFolder::Missing::Refused); }).find("cut off"),
              std::string::npos);
    const WeightFolder::Loaded loaded = WeightFolder(".").load(WeightFolder::Missing::ZeroNeuron);
    for (int n = 0; n < NeuronCount; ++n)
        EXPECT_TRUE(loaded.bank.keepsFile(n)) << n;
    ASSERT_EQ(loaded.failures.size(), 1u);
    EXPECT_NE(loaded.failures[0].find("may be a mix of two sets"), std::string::npos) << loaded.failures[0];
}

// A record is a list of renames: one that is not exactly what this program
// writes is refused, and nothing is touched.
TEST_F(FolderChangeTest, recordsThisProgramDoesNotWrite_areRefusedAndNothingMoves)
{
    writeBytes(".0.hlt.ormiquent-new-AAAAAA", Bytes(3204, 7));
    fs::create_directory("elsewhere");
    writeBytes("elsewhere/.0.hlt.ormiquent-new-AAAAAA", Bytes(3204, 7));
    const std::string head = "ormiquent change 1\nwhat teaching\nstate committed\n";
    const std::string outside = fs::absolute("elsewhere").string();
    const std::pair<const char*, std::string> records[] = {
        {"not a record", "hello\n"},
        {"cut short", head + "file\t.0.hlt.ormiquent-new-AAAAAA\t0.hlt"},
        {"an unknown line", head + "move\t.0.hlt.ormiquent-new-AAAAAA\t0.hlt\n"},
        {"a path out of the folder", head + "file\t../.0.hlt.ormiquent-new-AAAAAA\t../0.hlt\n"},
        {"a file that is no new one", head + "file\t0.hlt\t1.hlt\n"},
        {"another name than the file's", head + "file\t.0.hlt.ormiquent-new-AAAAAA\t1.hlt\n"},
        {"a file no link leads to",
         head + "file\t" + outside + "/.0.hlt.ormiquent-new-AAAAAA\t" + outside + "/0.hlt\n"},
        {"a folder moved onto a file", head + "folder\t.0.hlt.ormiquent-new-AAAAAA\t0.hlt\t.x.ormiquent-old-AAAAAA\n"},
    };
    for (const auto& [what, text] : records) {
        SCOPED_TRACE(what);
        writeBytes(ChangeRecordName, Bytes(text.begin(), text.end()));
        const Snapshot before = snapshot(".");
        const std::string message = thrownBy([] { finishInterruptedChange("."); });
        EXPECT_EQ(message.rfind("The record of an interrupted change \"" + dir_ + "/.ormiquent-change\"", 0), 0u)
            << message;
        EXPECT_EQ(snapshot("."), before);
    }
}

// The launcher's first copy records "create": a new file only where there
// is none, so a file the check before it missed is never replaced.
TEST_F(FolderChangeTest, createLines_neverReplaceAFile)
{
    fs::remove("1.hlt");
    const Bytes mine = readBytes("0.hlt");
    writeBytes(".0.hlt.ormiquent-new-AAAAAA", Bytes(3204, 7));
    writeBytes(".1.hlt.ormiquent-new-AAAAAA", Bytes(3204, 7));
    const std::string text = "ormiquent change 1\nwhat copy of the default weights\nstate committed\n"
                             "create\t.0.hlt.ormiquent-new-AAAAAA\t0.hlt\n"
                             "create\t.1.hlt.ormiquent-new-AAAAAA\t1.hlt\n";
    writeBytes(ChangeRecordName, Bytes(text.begin(), text.end()));

    EXPECT_NE(finishInterruptedChange(".").find("The copy of the default weights in"), std::string::npos);

    EXPECT_EQ(readBytes("0.hlt"), mine);
    EXPECT_EQ(readBytes("1.hlt"), Bytes(3204, 7));
    EXPECT_EQ(kindOf(".0.hlt.ormiquent-new-AAAAAA"), "missing");
    EXPECT_EQ(kindOf(ChangeRecordName), "missing");
}

// Temporaries of changes that died before their record: removed from the
// folder and backup/, a link among them removed but never followed; the
// user's own files stay.
TEST_F(FolderChangeTest, temporariesOfDeadChanges_removedFromTheFolderAndBackup)
{
    writeBytes(".3.hlt.ormiquent-new-AbCdEf", Bytes(10, 1));
    writeBytes(".3.hlt.backup", Bytes(10, 1));
    fs::create_directory("backup/.last.ormiquent-old-AbCdEf");
    writeBytes("backup/.last.ormiquent-old-AbCdEf/0.hlt", Bytes(10, 1));
    writeBytes("backup/.3.hlt.ormiquent-new-AbCdEf", Bytes(10, 1));
    writeBytes("kept", Bytes(10, 1));
    fs::create_symlink("kept", ".4.hlt.ormiquent-new-AbCdEf");

    EXPECT_EQ(recoverWorkingFolder("."), "");

    EXPECT_EQ(snapshot("."), [&] {
        Snapshot expected = old_;
        expected[".3.hlt.backup"] = Bytes(10, 1);
        expected["kept"] = Bytes(10, 1);
        return expected;
    }());
}

} // namespace
