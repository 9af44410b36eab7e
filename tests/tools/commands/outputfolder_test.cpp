// train asks for its output folder and proves it takes files before it
// reads, draws or fits anything.

#include "toolstest.h"

#include <functional>

#include "commands.h"
#include "fixtures.h"

namespace {

// One drawing of each digit: a set train accepts.
QStringList everyDigitIn(const QString& folder)
{
    for (int digit = 0; digit < 10; ++digit)
        savePicture(tabletPicture({QRect(10 + 9 * digit, 20, 16, 120)}), QString("%1/%2/a.png").arg(folder).arg(digit));
    return {"--data", folder, "--part", "all", "--passes", "1", "--render", "pen"};
}

struct OutputCase {
    const char* name;
    // Makes the fixture in folder and returns the --out value.
    std::function<QString(const QString& folder)> make;
    const char* reason; // a part of the error text
};

const OutputCase outputCases[] = {
    {"throughARegularFile",
     [](const QString& f) { writeFile(f + "/notes", "keep me\n"); return f + "/notes/weights"; },
     "the folder cannot be made (Not a directory)"},
    {"aRegularFile", [](const QString& f) { writeFile(f + "/notes", "keep me\n"); return f + "/notes"; },
     "it is not a folder"},
    {"insideProc", [](const QString&) { return QString("/proc/ormiquent-trainer-weights"); },
     "the folder cannot be made"},
    {"procFolderTakesNoFiles", [](const QString&) { return QString("/proc/self"); }, "no file can be made in it"},
};

void PrintTo(const OutputCase& c, std::ostream* out)
{
    *out << c.name;
}

class UnusableOutput : public ToolsTest, public ::testing::WithParamInterface<OutputCase> {};

} // namespace

TEST_P(UnusableOutput, train_failsBeforeReadingAnything)
{
    const QStringList data = everyDigitIn(path("set"));
    const QString out = GetParam().make(folder());
    const CommandResult result = runCaught(runTrain, QStringList{"train", "--out", out} + data);
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_NE(result.err.find("Cannot write the weight files to \"" + out.toStdString() + "\": " + GetParam().reason),
              std::string::npos)
        << result.err;
    // Nothing was read, drawn or trained.
    EXPECT_TRUE(result.out.empty()) << result.out;
    QFile notes(path("notes"));
    if (notes.exists()) {
        ASSERT_TRUE(notes.open(QIODevice::ReadOnly));
        EXPECT_EQ(notes.readAll(), "keep me\n");
    }
}

INSTANTIATE_TEST_SUITE_P(Tools, UnusableOutput, ::testing::ValuesIn(outputCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ToolsTest, train_withoutOut_isAUsageError_andWritesNowhere)
{
    const QStringList data = everyDigitIn(path("set"));
    ASSERT_TRUE(QDir().mkpath(path("cwd")));
    const QString before = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(path("cwd")));
    const CommandResult result = runCaught(runTrain, QStringList{"train"} + data);
    QDir::setCurrent(before);
    EXPECT_EQ(result.exitCode, 2);
    EXPECT_NE(result.err.find("no --out"), std::string::npos) << result.err;
    EXPECT_TRUE(weightFilesIn(path("cwd")).isEmpty());
}

TEST_F(ToolsTest, train_makesMissingFolders_andLeavesOnlyTheWeightFiles)
{
    const QStringList data = everyDigitIn(path("set"));
    const CommandResult result = runCaught(runTrain, QStringList{"train", "--out", path("new/weights")} + data);
    ASSERT_EQ(result.exitCode, 0) << result.err;
    const QStringList left = QDir(path("new/weights")).entryList(QDir::Files | QDir::Hidden, QDir::Name);
    EXPECT_EQ(left, weightFilesIn(path("new/weights")));
    EXPECT_EQ(left.size(), 10);
}
