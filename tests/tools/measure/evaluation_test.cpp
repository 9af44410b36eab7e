// Evaluation: a bank whose answers are known by construction gives a known
// confusion matrix, in process and through the evaluate command.

#include "toolstest.h"

#include <algorithm>

#include "bandsweep.h"
#include "commands.h"
#include "evaluation.h"
#include "fixtures.h"
#include "weightfolder.h"

namespace {

// Neuron n looks only at the cell in column 2n, row 10: it outputs 0 when
// that cell is inked and tanh(-0.1) when it is blank, so the answer is the
// digit whose cell is inked, and 0 (the lowest of ten equal outputs) on a
// blank tablet.
NeuronBank cellWatchers()
{
    NeuronBank bank;
    for (int n = 0; n < NeuronCount; ++n)
        bank[n].Weights[std::size_t(2 * n) * 20 + 10] = -0.01;
    return bank;
}

// A tablet with the watched cell of digit inked (6 x 8 pixels), or blank.
QImage drawingAnswered(int digit)
{
    if (digit < 0)
        return tabletPicture({});
    return tabletPicture({QRect(2 * digit * 6, 10 * 8, 6, 8)});
}

TSamples samplesAnswered(int digit)
{
    return samplesOf(drawingAnswered(digit));
}

// {digit drawn, digit whose cell is inked (-1: blank)}: three right, a 2
// taken for a 5, a blank 7 taken for 0.
const std::vector<std::pair<int, int>> drawings = {{2, 2}, {2, 2}, {2, 5}, {9, 9}, {7, -1}};

} // namespace

TEST(Evaluation, knownAnswers_giveKnownConfusionMatrix)
{
    SampleSet set;
    for (const auto& [digit, inked] : drawings) {
        set.samples.push_back(samplesAnswered(inked));
        set.labels.push_back(digit);
    }
    NeuronBank bank = cellWatchers();
    const Evaluation e = evaluate(bank, set);
    EXPECT_EQ(e.total(), 5);
    EXPECT_EQ(e.correct(), 3);
    EXPECT_EQ(e.confusion[2][2], 2);
    EXPECT_EQ(e.confusion[2][5], 1);
    EXPECT_EQ(e.confusion[9][9], 1);
    EXPECT_EQ(e.confusion[7][0], 1);
    EXPECT_DOUBLE_EQ(e.accuracyOf(2), 2.0 / 3.0);
    EXPECT_EQ(e.accuracyOf(4), 0.0); // no drawing of a 4

    // Every output exactly -1: the window appends -1, counted in its own column.
    NeuronBank hopeless;
    for (TNeyron& neuron : hopeless)
        std::fill(neuron.Weights.begin(), neuron.Weights.end(), -1.0);
    EXPECT_EQ(evaluate(hopeless, set).confusion[2][NeuronCount], 3);

    const std::string table = evaluationTable(e);
    EXPECT_NE(table.find("Accuracy: 60.00 % (3 of 5)"), std::string::npos) << table;
    EXPECT_NE(table.find("    2         3        2   66.67 %"), std::string::npos) << table;
    EXPECT_NE(table.find("    2      0     0     2     0     0     1     0     0     0     0     0"), std::string::npos)
        << table;
}

TEST_F(ToolsTest, evaluateCommand_onImageFolder_printsMatrixAndPlot)
{
    int index = 0;
    for (const auto& [digit, inked] : drawings)
        ASSERT_TRUE(savePicture(drawingAnswered(inked), path(QString("set/%1/%2.png").arg(digit).arg(index++))));
    WeightFolder(path("weights").toStdString()).write(cellWatchers());

    const CommandResult result =
        runCaught(runEvaluate, {"evaluate", "--data", path("set"), "--part", "all", "--render", "fitted", "--weights",
                                path("weights"), "--plot", path("plot.png")});
    ASSERT_EQ(result.exitCode, 0) << result.err;
    EXPECT_NE(result.out.find("Accuracy: 60.00 % (3 of 5)"), std::string::npos) << result.out;
    EXPECT_NE(result.out.find("    7      1     0     0     0     0     0     0     0     0     0     0"),
              std::string::npos)
        << result.out;
    const QImage plot(path("plot.png"));
    EXPECT_FALSE(plot.isNull());
    EXPECT_GT(plot.width(), 400);
}

TEST_F(ToolsTest, evaluateCommand_tabletSizedPictures_areTakenAsTheWindowReadsThem)
{
    int index = 0;
    for (const auto& [digit, inked] : drawings)
        ASSERT_TRUE(savePicture(drawingAnswered(inked), path(QString("set/%1/%2.png").arg(digit).arg(index++))));
    WeightFolder(path("weights").toStdString()).write(cellWatchers());
    const QStringList common = {"evaluate", "--data", path("set"), "--part", "all", "--weights", path("weights")};

    const CommandResult asDrawn = runCaught(runEvaluate, common);
    ASSERT_EQ(asDrawn.exitCode, 0) << asDrawn.err;
    EXPECT_NE(asDrawn.out.find("120 x 160, taken as they are"), std::string::npos) << asDrawn.out;
    EXPECT_NE(asDrawn.out.find("Accuracy: 60.00 % (3 of 5)"), std::string::npos) << asDrawn.out;

    // Asked for, they are drawn again: centred, the small blocks miss the watched cells.
    const CommandResult redrawn = runCaught(runEvaluate, common + QStringList{"--render", "pen"});
    ASSERT_EQ(redrawn.exitCode, 0) << redrawn.err;
    EXPECT_NE(redrawn.out.find("drawn as pen\n"), std::string::npos) << redrawn.out;
    EXPECT_EQ(redrawn.out.find("Accuracy: 60.00 %"), std::string::npos) << redrawn.out;
}

namespace {

// Neuron 1 looks at the cell in the tablet's middle (column 10, row 10), the
// others at the top left corner: the answer is 1 when the middle cell holds
// ink and 0 otherwise.
NeuronBank middleWatcher()
{
    NeuronBank bank;
    for (int n = 0; n < NeuronCount; ++n)
        bank[n].Weights[n == 1 ? 10 * 20 + 10 : 0] = -0.01;
    return bank;
}

std::size_t indexOf(const std::vector<int>& values, int value)
{
    return std::size_t(std::find(values.begin(), values.end(), value) - values.begin());
}

} // namespace

TEST(Evaluation, sweep_answersEachSizeAndPlace_andLeavesOutWhatDoesNotFit)
{
    // An upright bar, 16 pixels wide, centred on pixel columns 52 to 67: the
    // middle cell (columns 60 to 65, rows 80 to 87) keeps ink while the bar
    // moves up to 6 left or 12 right, or up and down by less than half its
    // height.
    NeuronBank bank = middleWatcher();
    const BandSweep sweep = sweepBands(bank, {{{0.0, -0.5, 0.0, 0.5}}}, {1}, 3);
    ASSERT_EQ(sweep.heights.front(), 60);
    ASSERT_EQ(sweep.heights.back(), 155);
    for (std::size_t h = 0; h < sweep.heights.size(); ++h) {
        EXPECT_EQ(sweep.centred[h].correct, 1) << sweep.heights[h];
        const auto across = [&](int offset) { return sweep.across[h][indexOf(sweep.offsets, offset)]; };
        EXPECT_EQ(across(-8).correct, 0) << sweep.heights[h];
        EXPECT_EQ(across(-6).correct, 1) << sweep.heights[h];
        EXPECT_EQ(across(12).correct, 1) << sweep.heights[h];
        EXPECT_EQ(across(14).correct, 0) << sweep.heights[h];
        EXPECT_EQ(across(16).drawings, 1) << sweep.heights[h];
    }
    const std::vector<SweepCell>& small = sweep.down.front(); // ink 60 to 65 high
    EXPECT_EQ(small[indexOf(sweep.offsets, -16)].correct, 1);
    EXPECT_EQ(small[indexOf(sweep.offsets, 16)].correct, 1);
    // Nearly the tablet's height: no room to move 16 up or down.
    EXPECT_EQ(sweep.down.back()[indexOf(sweep.offsets, -16)].drawings, 0);
    EXPECT_EQ(sweep.down.back()[indexOf(sweep.offsets, 16)].drawings, 0);

    const std::string tables = sweepTables(sweep);
    EXPECT_NE(tables.find("   60-65          1   100.0 %"), std::string::npos) << tables;
    EXPECT_NE(tables.find("  155-160    --"), std::string::npos) << tables;
}

TEST_F(ToolsTest, evaluateCommand_severalRenderings_eachMeasuredAsAlone)
{
    // Writers 5, 10 ... 200 held out: 80 digits, enough that two streams of
    // placements seldom give the same count.
    ASSERT_TRUE(writeFile(path("pen.tra.xz"), xzCompressed(penDigitsFile(200))));
    WeightFolder(path("weights").toStdString()).write(middleWatcher());
    const QStringList common = {"evaluate", "--pen", path("pen.tra.xz"), "--weights", path("weights")};
    const CommandResult alone = runCaught(runEvaluate, common + QStringList{"--render", "offcentre"});
    ASSERT_EQ(alone.exitCode, 0) << alone.err;
    const std::size_t at = alone.out.find("Accuracy: ");
    ASSERT_NE(at, std::string::npos) << alone.out;
    const std::string figure = alone.out.substr(at + 10, alone.out.find(" %", at) - at - 10);

    const CommandResult listed = runCaught(runEvaluate, common + QStringList{"--render", "band80,offcentre,full"});
    ASSERT_EQ(listed.exitCode, 0) << listed.err;
    EXPECT_NE(listed.out.find("rendering  drawings  correct  accuracy\nband80    "), std::string::npos) << listed.out;
    EXPECT_NE(listed.out.find("\noffcentre        80 "), std::string::npos) << listed.out;
    EXPECT_NE(listed.out.find(figure + " %\nfull "), std::string::npos) << listed.out;
    EXPECT_NE(listed.out.find("All together\nAccuracy: "), std::string::npos) << listed.out;
    EXPECT_NE(listed.out.find(" of 240)"), std::string::npos) << listed.out;

    const CommandResult swept = runCaught(runEvaluate, common + QStringList{"--sweep"});
    ASSERT_EQ(swept.exitCode, 0) << swept.err;
    EXPECT_NE(swept.out.find("Moved up or down"), std::string::npos) << swept.out;
    EXPECT_EQ(runCaught(runEvaluate, common + QStringList{"--sweep", "--render", "guide"}).exitCode, 2);
}
