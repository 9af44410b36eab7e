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

// A pen-digits file with line replaced by text (text may span several lines).
QStringList penFileWith(const QString& folder, const QByteArray& text)
{
    writeFile(folder + "/pen.tra", penFileHeader() + text);
    return {"--pen", folder + "/pen.tra"};
}

const QByteArray goodDigit = penDigitText(0, 4, 3, {{{100, 400}, {100, 200}, {250, 200}}, {{200, 300}, {200, 100}}});

// goodDigit with its point line "from" (the first occurrence) made "to".
QByteArray goodDigitWith(const QByteArray& from, const QByteArray& to)
{
    QByteArray text = goodDigit;
    return text.replace(text.indexOf(from), from.size(), to);
}

const MalformedCase cases[] = {
    {"missingFolder", [](const QString& f) { return QStringList{"--data", f + "/nowhere"}; }, "does not exist"},
    {"unreadableImage", [](const QString& f) { return imageFolderWith(f, "3/broken.png", "not a picture at all"); },
     "Cannot read the image"},
    {"labelFolderNotADigit", [](const QString& f) { return imageFolderWith(f, "12", QByteArray()); },
     "is not named by a digit"},
    {"onlyOneDigit",
     [](const QString& f) {
         savePicture(tabletPicture({QRect(50, 20, 16, 120)}), f + "/set/1/a.png");
         savePicture(tabletPicture({QRect(40, 20, 16, 120)}), f + "/set/1/b.png");
         return QStringList{"--data", f + "/set", "--part", "all"};
     },
     "the training set has no example of 0, 2, 3, 4, 5, 6, 7, 8, 9"},
    {"damagedPngBesideNotes",
     [](const QString& f) {
         writeFile(f + "/set/3/notes.txt", "more fours next time\n");
         return imageFolderWith(f, "3/broken.png", "\x89PNG\r\n\x1a\n but the rest is not");
     },
     "broken.png\": "},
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
    // Pen digits: the header takes lines 1 to 4, the digit starts on line 6, its first stroke on line 8.
    {"penBadNumber", [](const QString& f) { return penFileWith(f, goodDigitWith(" 100  200", " 100  2O0")); },
     "pen.tra\", line 10: a point is two whole numbers"},
    {"penThreeNumbers", [](const QString& f) { return penFileWith(f, goodDigitWith(" 100  200", " 100 200 3")); },
     "line 10: a point is two whole numbers"},
    {"penPointOutOfRange", [](const QString& f) { return penFileWith(f, goodDigitWith(" 100  200", " 100  20000")); },
     "line 10: the point 100 20000 lies outside 0 ... 1000"},
    {"penNegativePoint", [](const QString& f) { return penFileWith(f, goodDigitWith(" 100  200", " -5  200")); },
     "line 10: the point -5 200 lies outside"},
    {"penLabelNotADigit", [](const QString& f) { return penFileWith(f, goodDigitWith("\"4\"", "\"x\"")); },
     "line 6: the label \"x\" is not a digit"},
    {"penLabelTwoDigits", [](const QString& f) { return penFileWith(f, goodDigitWith("\"4\"", "\"42\"")); },
     "line 6: the label \"42\" is not a digit"},
    {"penDownWithoutPenUp",
     [](const QString& f) { return penFileWith(f, goodDigitWith(".PEN_UP\n", "") + goodDigit); },
     "line 8: .PEN_DOWN is not closed by .PEN_UP"},
    {"penDownAtEndOfFile",
     [](const QString& f) { return penFileWith(f, goodDigit + ".SEGMENT DIGIT 1 ? \"1\"\n.COMMENT 1 2 3\n.PEN_DOWN\n 1 2\n"); },
     "line 21: .PEN_DOWN is not closed by .PEN_UP"},
    {"penUpWithoutPenDown",
     [](const QString& f) { return penFileWith(f, goodDigitWith(".PEN_UP\n", ".PEN_UP\n.PEN_UP\n")); },
     "line 13: .PEN_UP without .PEN_DOWN"},
    {"penPointOutsideStroke",
     [](const QString& f) { return penFileWith(f, goodDigitWith(".PEN_UP\n", ".PEN_UP\n 7 7\n")); },
     "line 13: \"7\" is neither a keyword nor a point"},
    {"penStrokeWithoutPoints",
     [](const QString& f) { return penFileWith(f, goodDigitWith(".PEN_DOWN\n 100  400", ".PEN_DOWN\n.PEN_UP\n.PEN_DOWN\n 100  400")); },
     "line 8: a stroke without points"},
    {"penDigitWithoutStrokes",
     [](const QString& f) { return penFileWith(f, ".SEGMENT DIGIT 9 ? \"5\"\n.COMMENT 5 3 1\n.DT 100\n" + goodDigit); },
     "line 6: the digit has no stroke"},
    {"penDigitWithoutWriter", [](const QString& f) { return penFileWith(f, goodDigitWith(".COMMENT 4 3 100\n", "")); },
     "line 6: the digit has no .COMMENT line naming its writer"},
    {"penWriterNotANumber", [](const QString& f) { return penFileWith(f, goodDigitWith(".COMMENT 4 3", ".COMMENT 4 x")); },
     "line 7: the .COMMENT line of a digit must give its writer"},
    {"penNoDigit", [](const QString& f) { return penFileWith(f, ".COMMENT nothing here\n"); },
     "holds no digit"},
    {"penTruncatedXz",
     [](const QString& f) {
         writeFile(f + "/pen.tra.xz", xzCompressed(penFileHeader() + goodDigit).chopped(9));
         return QStringList{"--pen", f + "/pen.tra.xz"};
     },
     "pen.tra.xz\": the xz data is cut short"},
    {"penDamagedXz",
     [](const QString& f) {
         QByteArray packed = xzCompressed(penFileHeader() + goodDigit);
         packed[packed.size() / 2] = char(packed[packed.size() / 2] ^ 0x55);
         writeFile(f + "/pen.tra.xz", packed);
         return QStringList{"--pen", f + "/pen.tra.xz"};
     },
     "the xz data is damaged"},
    {"penBadFileInFolder",
     [](const QString& f) {
         writeFile(f + "/pens/a.tra", penFileHeader() + goodDigit);
         writeFile(f + "/pens/b.tra", goodDigitWith("\"4\"", "\"?\""));
         return QStringList{"--pen", f + "/pens"};
     },
     "b.tra\", line 1: the label"},
    {"penMissingFile", [](const QString& f) { return QStringList{"--pen", f + "/nowhere.tra"}; }, "does not exist"},
    {"penGoodButMnistBad",
     [](const QString& f) {
         writeMnistPackage(f + "/mnist", 1);
         writeFile(f + "/mnist/src/digits/4.json", "{\"data\": [0, 0.5, 7]}");
         return penFileWith(f, goodDigit) + QStringList{"--data", f + "/mnist"};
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
    const QStringList data = GetParam().make(folder());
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
        {"train", "--pen", path("pen.tra"), "--pen-render", "guide,fitted"},
        {"train", "--data", path("set"), "--no-such-option"},
        {"train", "--data", path("set"), "--known-inputs", "sub/known-inputs.bin"},
    };
    for (const QStringList& arguments : bad) {
        const CommandResult result = runCaught(runTrain, arguments + QStringList{"--out", path("out")});
        EXPECT_EQ(result.exitCode, 2) << arguments.join(' ').toStdString();
        EXPECT_NE(result.err.find("--help"), std::string::npos) << result.err;
    }
    EXPECT_TRUE(weightFilesIn(path("out")).isEmpty());
    EXPECT_FALSE(QFileInfo::exists(path("out"))) << "a usage error made the --out folder";

    // evaluate measures one set at a time.
    const CommandResult both = runCaught(runEvaluate, {"evaluate", "--data", path("set"), "--pen", path("pen.tra")});
    EXPECT_EQ(both.exitCode, 2);
    EXPECT_NE(both.err.find("not both"), std::string::npos) << both.err;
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
