// recognise prints the window's ten list lines and its answer.

#include "toolstest.h"

#include <QProcess>

#include "commands.h"
#include "fixtures.h"
#include "weightfolder.h"

namespace {

// Only the top-left cell counts: blank there (10) gives neuron 7 the sum 1,
// neuron 5 the sum 0.5 and neuron 3 the sum -25; every other neuron 0.
NeuronBank topLeftWatchers()
{
    NeuronBank bank;
    bank[7].Weights[0] = 0.1;
    bank[5].Weights[0] = 0.05;
    bank[3].Weights[0] = -2.5;
    return bank;
}

const char* blankTabletLines =
    "0 = 0\n1 = 0\n2 = 0\n3 = -1\n4 = 0\n5 = 0.46211715726001\n6 = 0\n7 = 0.761594155955765\n8 = 0\n9 = 0\n7\n";

} // namespace

TEST_F(ToolsTest, recognise_printsListLinesThenAnswer_perImage)
{
    WeightFolder(path("w").toStdString()).write(topLeftWatchers());
    ASSERT_TRUE(savePicture(tabletPicture({}), path("blank.png")));
    ASSERT_TRUE(savePicture(tabletPicture({QRect(0, 0, 6, 8)}), path("corner.png")));

    const CommandResult result =
        runCaught(runRecognise, {"recognise", "--weights", path("w"), path("blank.png"), path("corner.png")});
    ASSERT_EQ(result.exitCode, 0) << result.err;
    // With the corner inked every sum is 0: ten equal outputs, the lowest digit wins.
    EXPECT_EQ(result.out, std::string(blankTabletLines) +
                              "\n0 = 0\n1 = 0\n2 = 0\n3 = 0\n4 = 0\n5 = 0\n6 = 0\n7 = 0\n8 = 0\n9 = 0\n0\n");
}

TEST_F(ToolsTest, recognise_otherSizes_areFittedOntoTheTablet)
{
    WeightFolder(path("w").toStdString()).write(topLeftWatchers());
    // White ink on black, 28 x 28: inverted and fitted, so the top-left cell stays blank.
    QImage scan(28, 28, QImage::Format_Grayscale8);
    scan.fill(0);
    for (int y = 4; y < 24; ++y)
        for (int x = 12; x < 16; ++x)
            scan.setPixel(x, y, qRgb(255, 255, 255));
    ASSERT_TRUE(savePicture(scan, path("scan.png")));
    const CommandResult result = runCaught(runRecognise, {"recognise", "--weights", path("w"), path("scan.png")});
    ASSERT_EQ(result.exitCode, 0) << result.err;
    EXPECT_EQ(result.out, blankTabletLines);
}

TEST_F(ToolsTest, recognise_executable_usesTheUsersDecimalSeparator)
{
    WeightFolder(path("w").toStdString()).write(topLeftWatchers());
    ASSERT_TRUE(savePicture(tabletPicture({}), path("blank.png")));
    QProcess tool;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("LC_ALL", "de_DE.UTF-8");
    tool.setProcessEnvironment(environment);
    tool.start(ORMIQUENT_TRAINER, {"recognise", "--weights", path("w"), path("blank.png")});
    ASSERT_TRUE(tool.waitForFinished(30000));
    EXPECT_EQ(tool.exitCode(), 0) << tool.readAllStandardError().toStdString();
    const QString out = QString::fromUtf8(tool.readAllStandardOutput());
    EXPECT_TRUE(out.contains("\n7 = 0,761594155955765\n")) << out.toStdString();
    EXPECT_TRUE(out.endsWith("\n7\n")) << out.toStdString();
}

TEST_F(ToolsTest, recognise_transparentBackground_isWhitePaper)
{
    WeightFolder(path("w").toStdString()).write(topLeftWatchers());
    QImage tablet(TabletImage::width, TabletImage::height, QImage::Format_ARGB32);
    tablet.fill(qRgba(0, 0, 0, 0));
    for (int y = 20; y < 140; ++y)
        for (int x = 52; x < 68; ++x)
            tablet.setPixel(x, y, qRgba(0, 0, 0, 255));
    ASSERT_TRUE(savePicture(tablet, path("tablet.png")));
    ASSERT_TRUE(savePicture(tablet.scaled(60, 80), path("small.png")));
    const CommandResult result =
        runCaught(runRecognise, {"recognise", "--weights", path("w"), path("tablet.png"), path("small.png")});
    ASSERT_EQ(result.exitCode, 0) << result.err;
    EXPECT_EQ(result.out, std::string(blankTabletLines) + "\n" + blankTabletLines);
}

TEST_F(ToolsTest, recognise_folder_takesItsImagesByName)
{
    WeightFolder(path("w").toStdString()).write(topLeftWatchers());
    ASSERT_TRUE(savePicture(tabletPicture({QRect(0, 0, 6, 8)}), path("drawings/b.png")));
    ASSERT_TRUE(savePicture(tabletPicture({}), path("drawings/a.png")));
    ASSERT_TRUE(writeFile(path("drawings/notes.txt"), "drawn on Tuesday\n"));
    const CommandResult result = runCaught(runRecognise, {"recognise", "--weights", path("w"), path("drawings")});
    ASSERT_EQ(result.exitCode, 0) << result.err;
    EXPECT_EQ(result.out, std::string(blankTabletLines) +
                              "\n0 = 0\n1 = 0\n2 = 0\n3 = 0\n4 = 0\n5 = 0\n6 = 0\n7 = 0\n8 = 0\n9 = 0\n0\n");
    EXPECT_NE(result.err.find("notes.txt\": not an image"), std::string::npos) << result.err;

    ASSERT_TRUE(QDir().mkpath(path("empty")));
    ASSERT_TRUE(writeFile(path("empty/notes.txt"), "nothing yet\n"));
    const CommandResult empty = runCaught(runRecognise, {"recognise", "--weights", path("w"), path("empty")});
    EXPECT_EQ(empty.exitCode, 1);
    EXPECT_NE(empty.err.find("is a folder without images"), std::string::npos) << empty.err;
}

TEST_F(ToolsTest, fit_movesACornerDrawingIntoTheGuide_inRecogniseAndEvaluate)
{
    WeightFolder(path("w").toStdString()).write(topLeftWatchers());
    // A short stroke in the top left corner inks the watched cell, which
    // answers 0; fitted into the guide it leaves it blank, which answers 7.
    ASSERT_TRUE(savePicture(tabletPicture({QRect(0, 0, 16, 40)}), path("set/7/corner.png")));

    const QStringList recognise = {"recognise", "--weights", path("w"), path("set/7/corner.png")};
    const CommandResult asDrawn = runCaught(runRecognise, recognise);
    ASSERT_EQ(asDrawn.exitCode, 0) << asDrawn.err;
    EXPECT_TRUE(QString::fromStdString(asDrawn.out).endsWith("\n0\n")) << asDrawn.out;
    const CommandResult fitted = runCaught(runRecognise, recognise + QStringList{"--fit"});
    ASSERT_EQ(fitted.exitCode, 0) << fitted.err;
    EXPECT_EQ(fitted.out, blankTabletLines);

    const QStringList evaluate = {"evaluate", "--data", path("set"), "--part", "all", "--weights", path("w")};
    const CommandResult measured = runCaught(runEvaluate, evaluate);
    ASSERT_EQ(measured.exitCode, 0) << measured.err;
    EXPECT_NE(measured.out.find("Accuracy: 0.00 % (0 of 1)"), std::string::npos) << measured.out;
    const CommandResult measuredFitted = runCaught(runEvaluate, evaluate + QStringList{"--fit"});
    ASSERT_EQ(measuredFitted.exitCode, 0) << measuredFitted.err;
    EXPECT_NE(measuredFitted.out.find("then fitted into the guide"), std::string::npos) << measuredFitted.out;
    EXPECT_NE(measuredFitted.out.find("Accuracy: 100.00 % (1 of 1)"), std::string::npos) << measuredFitted.out;
}
