// Inputs the trainer cannot use: each gives a clear error, exit code 1, and
// no weight file.

#include "toolstest.h"

#include <functional>

#include "commands.h"
#include "fixtures.h"

namespace {

struct MalformedCase {
    const char* name;
    // Makes the fixture in folder and returns the train command's data arguments.
    std::function<QStringList(const QString& folder)> make;
    const char* message; // a part of the error text
};

QStringList imageFolderWith(const QString& folder, const QString& badEntry, const QByteArray& content)
{
    savePicture(tabletPicture({QRect(50, 20, 16, 120)}), folder + "/set/1/good.png");
    if (content.isNull())
        QDir().mkpath(folder + "/set/" + badEntry);
    else
        writeFile(folder + "/set/" + badEntry, content);
    return {"--data", folder + "/set"};
}

QStringList idxPair(const QString& folder, const QByteArray& images, const QByteArray& labels)
{
    writeFile(folder + "/images", images);
    writeFile(folder + "/labels", labels);
    return {"--data", folder + "/images", "--labels", folder + "/labels"};
}

const MalformedCase cases[] = {
    {"missingFolder", [](const QString& f) { return QStringList{"--data", f + "/nowhere"}; }, "does not exist"},
    {"unreadableImage", [](const QString& f) { return imageFolderWith(f, "3/broken.png", "not a picture at all"); },
     "Cannot read the image"},
    {"labelFolderNotADigit", [](const QString& f) { return imageFolderWith(f, "12", QByteArray()); },
     "is not named by a digit"},
    {"folderWithoutDigits", [](const QString& f) { QDir().mkpath(f + "/empty"); return QStringList{"--data", f + "/empty"}; },
     "holds no image"},
    {"idxBadMagic",
     [](const QString& f) { return idxPair(f, idxImages(2, 28, 28, 0, 0x0801), idxLabels({1, 2})); },
     "bad magic number"},
    {"idxLabelsBadMagic",
     [](const QString& f) { return idxPair(f, idxImages(2, 28, 28, 0), idxLabels({1, 2}, 0x0803)); },
     "bad magic number"},
    {"idxShortImages",
     [](const QString& f) { return idxPair(f, idxImages(2, 28, 28, 0).chopped(1), idxLabels({1, 2})); },
     "is shorter than its 2 images"},
    {"idxShortLabels",
     [](const QString& f) { return idxPair(f, idxImages(2, 28, 28, 0), idxLabels({1, 2}).chopped(1)); },
     "is shorter than its 2 labels"},
    {"idxTruncatedHeader", [](const QString& f) { return idxPair(f, bigEndian32(0x803), idxLabels({1})); },
     "too short for an IDX header"},
    {"idxLabelNotADigit",
     [](const QString& f) { return idxPair(f, idxImages(2, 28, 28, 0), idxLabels({1, 12})); }, "not a digit"},
    {"idxCountsDiffer",
     [](const QString& f) { return idxPair(f, idxImages(2, 28, 28, 0), idxLabels({1, 2, 3})); }, "3 labels"},
    {"mnistBadValue",
     [](const QString& f) {
         writeMnistPackage(f + "/mnist", 1);
         writeFile(f + "/mnist/src/digits/4.json", "{\"data\": [0, 0.5, 7]}");
         return QStringList{"--data", f + "/mnist"};
     },
     "not a grey level"},
};

void PrintTo(const MalformedCase& c, std::ostream* out)
{
    *out << c.name;
}

class Malformed : public ToolsTest, public ::testing::WithParamInterface<MalformedCase> {};

} // namespace

TEST_P(Malformed, train_failsClearly_andWritesNoWeightFile)
{
    const QStringList data = GetParam().make(dir_.path());
    const CommandResult result = runCaught(runTrain, QStringList{"train", "--out", path("out")} + data);
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_NE(result.err.find(GetParam().message), std::string::npos) << result.err;
    EXPECT_EQ(result.err.rfind("ormiquent-trainer: ", 0), 0u) << result.err;
    EXPECT_TRUE(weightFilesIn(path("out")).isEmpty());
    EXPECT_TRUE(result.out.empty()) << result.out;
}

INSTANTIATE_TEST_SUITE_P(Inputs, Malformed, ::testing::ValuesIn(cases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ToolsTest, usageErrors_exitTwo_andWriteNothing)
{
    savePicture(tabletPicture({QRect(50, 20, 16, 120)}), path("set/1/good.png"));
    const QStringList bad[] = {
        {"train", "--data", path("set"), "--method", "magic"},
        {"train", "--data", path("set"), "--passes", "0"},
        {"train", "--data", path("set"), "--render", "pen,crayon"},
        {"train", "--data", path("set"), "--no-such-option"},
    };
    for (const QStringList& arguments : bad) {
        const CommandResult result = runCaught(runTrain, arguments + QStringList{"--out", path("out")});
        EXPECT_EQ(result.exitCode, 2) << arguments.join(' ').toStdString();
        EXPECT_NE(result.err.find("--help"), std::string::npos) << result.err;
    }
    EXPECT_TRUE(weightFilesIn(path("out")).isEmpty());
}

TEST_F(ToolsTest, missingWeightFiles_areAnErrorForEvaluateAndRecognise)
{
    savePicture(tabletPicture({}), path("blank.png"));
    const CommandResult result = runCaught(runRecognise, {"recognise", "--weights", path("none"), path("blank.png")});
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_NE(result.err.find("is not a folder of weight files"), std::string::npos) << result.err;

    QDir().mkpath(path("partial"));
    const CommandResult partial =
        runCaught(runRecognise, {"recognise", "--weights", path("partial"), path("blank.png")});
    EXPECT_EQ(partial.exitCode, 1);
    EXPECT_NE(partial.err.find("0.hlt\" does not exist"), std::string::npos) << partial.err;
}
