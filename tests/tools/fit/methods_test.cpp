// The two training methods on a tiny set: both learn it, and the same seed
// gives the same weights bit for bit.

#include "toolstest.h"

#include <QFile>

#include <cmath>
#include <cstring>

#include "commands.h"
#include "evaluation.h"
#include "fixtures.h"
#include "linearmethod.h"
#include "loopmethod.h"

namespace {

// Two drawings per digit on an otherwise fully inked tablet: digit d leaves
// columns 2d and 2d + 1 blank (the second drawing a little less so) and one
// shared corner cell. The window's loop only trains each neuron until its
// output crosses 0.5, so drawings that share most of their blank cells pull
// every neuron back and forth; these barely overlap and can be learned.
SampleSet tinySet()
{
    SampleSet set;
    for (int variant = 0; variant < 2; ++variant)
        for (int digit = 0; digit < 10; ++digit) {
            TSamples samples;
            samples.fill(0);
            for (int cell = 0; cell < 40; ++cell)
                samples[std::size_t(2 * digit) * 20 + cell] = variant && cell % 3 == 0 ? 6 : 10;
            samples[399 - variant] = 10;
            set.samples.push_back(samples);
            set.labels.push_back(digit);
        }
    return set;
}

bool sameBits(const NeuronBank& a, const NeuronBank& b)
{
    for (int n = 0; n < NeuronCount; ++n)
        if (std::memcmp(a[n].Weights.data(), b[n].Weights.data(), sizeof(double) * InputCount) != 0)
            return false;
    return true;
}

} // namespace

TEST(LoopMethod, learnsTinySet_andReproducesWithSameSeed)
{
    const SampleSet set = tinySet();
    LoopOptions options;
    options.passes = 3;
    options.seed = 7;
    NeuronBank first;
    const LoopReport report = trainLoop(first, set, options);
    EXPECT_EQ(report.commands, 3 * 20 * 10);
    EXPECT_EQ(report.boundReached, 0);
    EXPECT_EQ(evaluate(first, set).accuracy(), 1.0);

    NeuronBank second;
    trainLoop(second, set, options);
    EXPECT_TRUE(sameBits(first, second));

    options.seed = 8;
    NeuronBank otherOrder;
    trainLoop(otherOrder, set, options);
    EXPECT_FALSE(sameBits(first, otherOrder));
}

TEST(LoopMethod, isTheWindowsTrainingCommand)
{
    // One drawing of a 4, one pass: neuron 4 is trained until its rounded
    // output is +1, every other neuron until it is -1, as MustBeOne and
    // MustBeNotOne do in the window.
    SampleSet set;
    set.samples.push_back(tinySet().samples[4]);
    set.labels.push_back(4);
    NeuronBank bank = newNetBank();
    trainLoop(bank, set, LoopOptions{});
    for (int n = 0; n < NeuronCount; ++n) {
        std::copy(set.samples[0].begin(), set.samples[0].end(), bank[n].Inputs.begin());
        const double output = bank[n].Compute();
        if (n == 4)
            EXPECT_GT(output, 0.5);
        else
            EXPECT_LT(output, -0.5) << "neuron " << n;
    }
}

class LinearMethod : public ::testing::TestWithParam<LinearLoss> {};

TEST_P(LinearMethod, learnsTinySet_andReproducesWithSameSeed)
{
    const SampleSet set = tinySet();
    LinearOptions options;
    options.loss = GetParam();
    options.passes = 40;
    options.batchSize = 5;
    options.seed = 3;
    NeuronBank first;
    const LinearReport report = trainLinear(first, set, options);
    EXPECT_EQ(report.trainingAccuracy, 1.0);
    EXPECT_EQ(evaluate(first, set).accuracy(), 1.0);

    NeuronBank second;
    trainLinear(second, set, options);
    EXPECT_TRUE(sameBits(first, second));

    // Averaging over the last passes gives other weights than the last
    // step's, and still learns the set.
    options.averagedShare = 0.0;
    NeuronBank lastStep;
    trainLinear(lastStep, set, options);
    EXPECT_FALSE(sameBits(first, lastStep));
    EXPECT_EQ(evaluate(lastStep, set).accuracy(), 1.0);

    // Scaled so no weighted sum on the set goes past 6: tanh keeps the
    // outputs apart instead of giving several exact 1s.
    double largest = 0.0;
    for (const TSamples& samples : set.samples)
        for (int n = 0; n < NeuronCount; ++n) {
            double sum = 0.0;
            for (int i = 0; i < InputCount; ++i)
                sum += samples[i] * first[n].Weights[i];
            largest = std::max(largest, std::fabs(sum));
        }
    EXPECT_NEAR(largest, options.largestSum, 1e-4);
}

INSTANTIATE_TEST_SUITE_P(Losses, LinearMethod, ::testing::Values(LinearLoss::Hinge, LinearLoss::Logistic),
                         [](const ::testing::TestParamInfo<LinearLoss>& info) {
                             return info.param == LinearLoss::Hinge ? std::string("hinge") : std::string("logistic");
                         });

TEST(LinearMethod, hingeLeavesDrawingsWonByTheMarginAlone)
{
    // Weights that already put every drawing's digit ahead by more than the
    // margin: without a penalty the hinge has nothing to correct, so the
    // fit only rescales them.
    const SampleSet set = tinySet();
    NeuronBank bank;
    for (int n = 0; n < NeuronCount; ++n)
        for (int cell = 0; cell < 40; ++cell)
            bank[n].Weights[std::size_t(2 * n) * 20 + cell] = 1.0;
    const NeuronBank start = bank;
    LinearOptions options;
    options.l2 = 0.0;
    options.passes = 3;
    options.largestSum = 1.0;
    const LinearReport report = trainLinear(bank, set, options);
    EXPECT_EQ(report.finalLoss, 0.0);
    for (int n = 0; n < NeuronCount; ++n)
        for (int i = 0; i < InputCount; ++i)
            EXPECT_NEAR(bank[n].Weights[i] / bank[0].Weights[0], start[n].Weights[i], 1e-6) << n << " " << i;
}

TEST_F(ToolsTest, trainCommand_sameSeedWritesSameFiles)
{
    // Two drawings of each digit in the user's folder layout.
    for (int digit = 0; digit < 10; ++digit)
        for (int copy = 0; copy < 2; ++copy)
            ASSERT_TRUE(savePicture(tabletPicture({QRect(10 + 9 * digit + copy * 4, 20, 16, 100 + 10 * copy)}),
                                    path(QString("mine/%1/%2.png").arg(digit).arg(copy))));
    for (const QString& method : {QString("loop"), QString("logistic"), QString("hinge")}) {
        for (const QString& out : {QString("a"), QString("b")}) {
            const CommandResult result =
                runCaught(runTrain, {"train", "--data", path("mine"), "--part", "all", "--method", method, "--seed",
                                     "5", "--render", "pen,tablet", "--out", path(method + out)});
            ASSERT_EQ(result.exitCode, 0) << result.err;
        }
        ASSERT_EQ(weightFilesIn(path(method + "a")).size(), 10);
        for (int n = 0; n < 10; ++n) {
            QFile a(path(QString("%1a/%2.hlt").arg(method).arg(n)));
            QFile b(path(QString("%1b/%2.hlt").arg(method).arg(n)));
            ASSERT_TRUE(a.open(QIODevice::ReadOnly) && b.open(QIODevice::ReadOnly));
            const QByteArray bytes = a.readAll();
            EXPECT_EQ(bytes.size(), 3204);
            EXPECT_EQ(bytes, b.readAll()) << method.toStdString() << " " << n;
        }
    }
}

TEST_F(ToolsTest, trainCommand_picturesAndPenDigitsInOneRun)
{
    writeMnistPackage(path("mnist"), 5); // 40 for training
    ASSERT_TRUE(writeFile(path("pen.tra.xz"), xzCompressed(penDigitsFile(10)))); // 8 writers, 16 digits
    const QStringList common = {"train", "--passes", "2", "--render", "pen", "--pen-render", "guide,varied"};
    const CommandResult both =
        runCaught(runTrain, common + QStringList{"--data", path("mnist"), "--pen", path("pen.tra.xz"), "--out", path("both")});
    ASSERT_EQ(both.exitCode, 0) << both.err;
    EXPECT_NE(both.out.find("Drew 72 tablet drawings"), std::string::npos) << both.out;
    EXPECT_EQ(weightFilesIn(path("both")).size(), 10);

    // --pen alone leaves the pictures out, even with ORMIQUENT_MNIST set:
    // the pen digits' ones and sevens alone are refused.
    qputenv("ORMIQUENT_MNIST", path("mnist").toLocal8Bit());
    const CommandResult pen = runCaught(runTrain, common + QStringList{"--pen", path("pen.tra.xz"), "--out", path("pen")});
    qunsetenv("ORMIQUENT_MNIST");
    EXPECT_EQ(pen.exitCode, 1);
    EXPECT_NE(pen.err.find("no example of 0, 2, 3, 4, 5, 6, 8, 9"), std::string::npos) << pen.err;
    EXPECT_TRUE(weightFilesIn(path("pen")).isEmpty());

    // The held-out writers (5 and 10) are measured, drawn at the guide's size by default.
    const CommandResult measured = runCaught(runEvaluate, {"evaluate", "--pen", path("pen.tra.xz"), "--weights", path("both")});
    ASSERT_EQ(measured.exitCode, 0) << measured.err;
    EXPECT_NE(measured.out.find("using the 4 of the held-out writers"), std::string::npos) << measured.out;
    EXPECT_NE(measured.out.find("drawn as guide"), std::string::npos) << measured.out;
}
