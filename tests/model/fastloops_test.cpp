// The fast loops against their straightforward forms, on every vector path
// this processor can run.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "bank.h"
#include "dotproduct.h"
#include "errors.h"
#include "random.h"
#include "reference.h"
#include "repeatedadd.h"
#include "sampler.h"
#include "training.h"
#include "vectorpath.h"

namespace {

// Runs each test on one vector path and restores the default afterwards.
class OnVectorPath : public ::testing::TestWithParam<VectorPath> {
protected:
    void SetUp() override
    {
        saved_ = activeVectorPath();
        if (!selectVectorPath(GetParam()))
            GTEST_SKIP() << "this processor has no " << vectorPathName(GetParam()) << " path";
    }
    void TearDown() override { selectVectorPath(saved_); }

private:
    VectorPath saved_ = VectorPath::Plain;
};

std::string pathName(const ::testing::TestParamInfo<VectorPath>& info)
{
    return vectorPathName(info.param);
}

bool sameBits(double a, double b)
{
    return std::memcmp(&a, &b, sizeof a) == 0;
}

// The path is chosen once, at the first call; this test binary has long
// made it. So the binary runs this test again in a fresh process with the
// variable set, where the first call is the test's own.
TEST(VectorPathChoice, environmentPlain_isHonouredAtTheFirstCall)
{
    const char* wanted = std::getenv("ORMIQUENT_VECTOR_PATH");
    if (wanted != nullptr) {
        EXPECT_STREQ(wanted, "plain");
        EXPECT_EQ(activeVectorPath(), VectorPath::Plain);
        return;
    }
    const std::string self = std::filesystem::read_symlink("/proc/self/exe");
    const std::string command = "ORMIQUENT_VECTOR_PATH=plain '" + self
                                + "' --gtest_filter=VectorPathChoice.environmentPlain_isHonouredAtTheFirstCall 2>&1";
    FILE* child = ::popen(command.c_str(), "r");
    ASSERT_NE(child, nullptr);
    std::string output;
    char buffer[512];
    while (std::fgets(buffer, sizeof buffer, child) != nullptr)
        output += buffer;
    EXPECT_EQ(::pclose(child), 0) << output;
    EXPECT_NE(output.find("[  PASSED  ] 1 test."), std::string::npos) << output;
}

// ---- Training ------------------------------------------------------------

// A 120 x 160 tablet's cell values: 10 everywhere, 0 in the cells of
// columns [left, right) and rows [top, bottom).
TInts tabletInputs(int left, int right, int top, int bottom)
{
    TInts inputs(InputCount, 10);
    for (int j = left; j < right; ++j)
        for (int k = top; k < bottom; ++k)
            inputs[static_cast<std::size_t>(j * GridSize + k)] = 0;
    return inputs;
}

// Neuron `digit` of a bank given New Net right after start-up.
TFloats newNetWeights(int digit)
{
    return newNetBank()[digit].Weights;
}

TFloats uniformWeights(unsigned seed, double low, double high)
{
    std::mt19937 gen(seed);
    std::uniform_real_distribution<double> dist(low, high);
    TFloats w(InputCount);
    for (double& v : w)
        v = dist(gen);
    return w;
}

struct TrainCase {
    std::string name;
    TInts inputs;
    TFloats weights;
    std::int32_t target;
    std::int64_t bound;
    bool stepByStep = false; // weights too large for the fast loop: trainToward runs trainStepByStep
};

std::vector<TrainCase> trainCases()
{
    const TInts blank(InputCount, 10);
    const TInts drawn = tabletInputs(8, 12, 3, 17);   // a vertical bar
    const TInts inked = tabletInputs(0, 20, 0, 20 - 3); // only the bottom three rows blank
    TInts mixed(InputCount);
    std::mt19937 gen(7);
    for (std::int32_t& v : mixed)
        v = static_cast<std::int32_t>(gen() % 16) - 3; // -3..12, zeros included
    TFloats negatedNewNet = newNetWeights(3);
    for (double& w : negatedNewNet)
        w = -w;
    const TFloats vanishing = [] {
        TFloats w(InputCount);
        for (std::size_t i = 0; i < w.size(); ++i)
            w[i] = i % 2 ? -1E12 : 1E12;
        w[0] -= 100.0; // a sum of -1000, pinned at -1; steps far below the weights' last bit
        return w;
    }();
    // Terms of +-5E300 that cancel: too large for any order of addition to
    // be safe, so these are added left to right on every repetition.
    TFloats huge(InputCount, 0.0);
    huge[0] = 5E299;
    huge[1] = -5E299;
    std::vector<TrainCase> cases{
        {"newNetBlank_mustBeOne_digit0", blank, newNetWeights(0), 1, DefaultTrainingBound},
        {"newNetBlank_mustBeOne_digit7", blank, newNetWeights(7), 1, DefaultTrainingBound},
        {"newNetBlank_mustBeNotOne", blank, newNetWeights(2), -1, DefaultTrainingBound},
        {"newNetDrawn_mustBeOne", drawn, newNetWeights(1), 1, DefaultTrainingBound},
        {"newNetInked_mustBeOne", inked, newNetWeights(5), 1, DefaultTrainingBound},
        {"pinnedAtPlusOne_mustBeNotOne", blank, negatedNewNet, -1, DefaultTrainingBound},
        {"zeroWeights_mustBeOne", drawn, TFloats(InputCount, 0.0), 1, DefaultTrainingBound},
        {"zeroWeights_mustBeNotOne", drawn, TFloats(InputCount, 0.0), -1, DefaultTrainingBound},
        {"smallWeights_mustBeOne", drawn, uniformWeights(11, -0.003, 0.003), 1, DefaultTrainingBound},
        {"mixedInputs_mustBeOne", mixed, uniformWeights(12, -0.5, 0.2), 1, DefaultTrainingBound},
        {"mixedInputs_mustBeNotOne", mixed, uniformWeights(13, -0.2, 0.5), -1, DefaultTrainingBound},
        {"boundInsideJump", blank, newNetWeights(0), 1, 50'000},
        {"boundInsideJump_odd", inked, newNetWeights(5), 1, 77'777},
        {"stepsBelowLastBit", blank, vanishing, 1, 3000},
        // Just below atanh(0.5): one step takes tanh to 0.50000000000000011,
        // where a formula other than the model's tanh can still give 0.5.
        {"justBelowAtanhHalf_oneInput", {1}, {0.54930609433405109}, 1, DefaultTrainingBound},
        {"hugeCancellingWeights", drawn, huge, 1, 10'000, true},
    };
    // Short runs, each ending somewhere inside (-1, 1) where tanh's last
    // bits count: small neurons of every length around the sixteen lanes,
    // and neurons of about the tablet's size.
    for (int k = 0; k < 40; ++k) {
        const std::size_t count = k < 20 ? 1 + gen() % 40 : 390 + gen() % 21;
        std::uniform_real_distribution<double> weight(-0.6 / count, 0.6 / count);
        TrainCase c{"random" + std::to_string(k), TInts(count), TFloats(count), k % 2 ? -1 : 1, DefaultTrainingBound};
        for (std::size_t i = 0; i < count; ++i) {
            c.inputs[i] = static_cast<std::int32_t>(gen() % 13) - 2;
            c.weights[i] = weight(gen);
        }
        c.inputs[0] = 10; // never all zero
        cases.push_back(std::move(c));
    }
    return cases;
}

class TrainingAgainstLiteralLoop : public OnVectorPath {};

// The fast loop against trainStepByStep, the training command as the
// window's handler is written: every row but the one marked runs the fast
// loop, or the comparison would hold the step-by-step loop to itself.
TEST_P(TrainingAgainstLiteralLoop, sameRepetitionsWeightsAndOutputToTheBit)
{
    for (const TrainCase& c : trainCases()) {
        SCOPED_TRACE(c.name);
        TNeyron fast(static_cast<std::int32_t>(c.inputs.size()));
        fast.Inputs = c.inputs;
        fast.Weights = c.weights;
        TNeyron literal = fast;
        ASSERT_EQ(trainsFast(fast), !c.stepByStep);
        const TrainingRun fastRun = trainToward(fast, c.target, c.bound);
        const TrainingRun literalRun = trainStepByStep(literal, c.target, c.bound);
        ASSERT_EQ(fastRun.status, literalRun.status);
        ASSERT_EQ(fastRun.repetitions, literalRun.repetitions);
        EXPECT_TRUE(sameBits(fast.Output, literal.Output)) << fast.Output << " vs " << literal.Output;
        for (std::size_t i = 0; i < fast.Weights.size(); ++i)
            ASSERT_TRUE(sameBits(fast.Weights[i], literal.Weights[i]))
                << "weight " << i << ": " << fast.Weights[i] << " vs " << literal.Weights[i];
    }
}

// Errors in mid-run keep what the loop as written keeps. The rows on the
// fast loop test its errors; those beyond it, that trainToward hands them
// to trainStepByStep with the right error.
TEST_P(TrainingAgainstLiteralLoop, sameErrorsKeepingOutputAndSteps)
{
    struct Row { const char* name; TFloats weights; std::int32_t target; bool fast; const char* message; };
    TFloats infinite(InputCount, 0.0);
    infinite[17] = std::numeric_limits<double>::infinity();
    TFloats nan(InputCount, 0.0);
    nan[399] = std::numeric_limits<double>::quiet_NaN();
    TFloats overflowInLanes(InputCount, 0.0);
    overflowInLanes[0] = overflowInLanes[1] = 1.5E307;
    overflowInLanes[16] = overflowInLanes[17] = -1.5E307;
    TFloats overflowThenNan(InputCount, 0.0);
    overflowThenNan[0] = 1E308;
    overflowThenNan[5] = std::numeric_limits<double>::quiet_NaN();
    // The fast loop takes terms whose magnitudes add up to at most half of
    // LargestSafeMagnitude, 5E299: one term just inside, one just beyond.
    TFloats largestFast(InputCount, 0.0);
    largestFast[3] = 4.9E298;
    TFloats smallestStepByStep(InputCount, 0.0);
    smallestStepByStep[3] = 5.1E298;
    const Row rows[] = {
        {"sumBeyondTanhRange", TFloats(InputCount, 3.0), 1, true, "Floating point overflow"}, // 12000
        // A target the output can never reach keeps pushing the sum, from
        // 11356 by 0.004 a step, until it leaves tanh's range in mid-run.
        {"sumLeavesTanhRangeMidRun", TFloats(InputCount, 11356.0 / 4000.0), 2, true, "Floating point overflow"},
        {"sumLeavesTanhRangeDownwardMidRun", TFloats(InputCount, -11356.0 / 4000.0), -2, true,
         "Floating point overflow"},
        {"largestTermsOfTheFastLoop", largestFast, -1, true, "Floating point overflow"},
        {"smallestTermsBeyondIt", smallestStepByStep, -1, false, "Floating point overflow"},
        {"infiniteWeight", infinite, 1, false, "Invalid floating point operation"},
        {"nanWeight", nan, 1, false, "Invalid floating point operation"},
        {"termsBeyondDouble", TFloats(InputCount, 1E307), 1, false, "Floating point overflow"},
        // Left to right 1.5E308 + 1.5E308 overflows, though sixteen lanes
        // would pair each term with its opposite.
        {"overflowThatLanesWouldCancel", overflowInLanes, 1, false, "Floating point overflow"},
        {"overflowingTermBeforeNanWeight", overflowThenNan, 1, false, "Floating point overflow"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        TNeyron fast(InputCount);
        std::fill(fast.Inputs.begin(), fast.Inputs.end(), 10);
        fast.Weights = row.weights;
        fast.Output = 0.25;
        TNeyron literal = fast;
        ASSERT_EQ(trainsFast(fast), row.fast);
        for (TNeyron* n : {&fast, &literal}) {
            try {
                n == &fast ? trainToward(*n, row.target) : trainStepByStep(*n, row.target);
                ADD_FAILURE() << "no error";
            } catch (const FloatError& e) {
                EXPECT_STREQ(e.what(), row.message);
            }
        }
        EXPECT_TRUE(sameBits(fast.Output, literal.Output)) << fast.Output << " vs " << literal.Output;
        for (std::size_t i = 0; i < fast.Weights.size(); ++i)
            ASSERT_TRUE(sameBits(fast.Weights[i], literal.Weights[i])) << "weight " << i;
    }
}

INSTANTIATE_TEST_SUITE_P(Paths, TrainingAgainstLiteralLoop,
                         ::testing::Values(VectorPath::Plain, VectorPath::Avx2), pathName);

// ---- The inner loops -----------------------------------------------------

class InnerLoops : public OnVectorPath {};

TEST_P(InnerLoops, sameBitsOnEveryPath_learnStepAsLearn)
{
    std::mt19937 gen(3);
    std::uniform_real_distribution<double> weight(-2.0, 2.0);
    for (std::size_t count : {0u, 1u, 3u, 15u, 16u, 17u, 33u, 400u}) {
        SCOPED_TRACE(count);
        TNeyron n(static_cast<std::int32_t>(count));
        for (std::size_t i = 0; i < count; ++i) {
            n.Inputs[i] = static_cast<std::int32_t>(gen() % 23) - 6;
            n.Weights[i] = weight(gen);
        }
        const DotSums here = dotProduct(n.Inputs.data(), n.Weights.data(), count);
        selectVectorPath(VectorPath::Plain);
        const DotSums plain = dotProduct(n.Inputs.data(), n.Weights.data(), count);
        selectVectorPath(GetParam());
        EXPECT_TRUE(sameBits(here.sum, plain.sum));
        EXPECT_TRUE(sameBits(here.magnitude, plain.magnitude));

        TNeyron learned = n;
        learned.Output = 0.3;
        learned.Learn(1);
        const double increment = LearningRate * (1.0 - 0.3);
        const std::vector<double> inputs(n.Inputs.begin(), n.Inputs.end());
        TFloats weights = n.Weights;
        const double sum = learnAndDot(weights.data(), inputs.data(), increment, count);
        for (std::size_t i = 0; i < count; ++i)
            ASSERT_TRUE(sameBits(weights[i], learned.Weights[i])) << "weight " << i;
        EXPECT_TRUE(sameBits(sum, dotProduct(learned.Inputs.data(), learned.Weights.data(), count).sum));
        if (count > 0) {
            const double left = [&] {
                double s = 0.0;
                for (std::size_t i = 0; i < count; ++i)
                    s += learned.Inputs[i] * learned.Weights[i];
                return s;
            }();
            EXPECT_NEAR(sum, left, 1E-13 * here.magnitude + 1E-13);
        }
    }
}

TEST_P(InnerLoops, sumOfDoubleInputs_isDotProductsSumWithTheLargestTerm)
{
    std::mt19937 gen(4);
    std::uniform_real_distribution<double> weight(-3.0, 3.0);
    for (std::size_t count : {0u, 1u, 3u, 15u, 16u, 17u, 33u, 400u}) {
        SCOPED_TRACE(count);
        TInts inputs(count);
        std::vector<double> asDoubles(count);
        TFloats weights(count);
        double largest = 0.0;
        for (std::size_t i = 0; i < count; ++i) {
            inputs[i] = static_cast<std::int32_t>(gen() % 23) - 6;
            asDoubles[i] = inputs[i];
            weights[i] = weight(gen);
            largest = std::max(largest, std::fabs(inputs[i] * weights[i]));
        }
        const SumAndLargestTerm here = sumAndLargestTerm(asDoubles.data(), weights.data(), count);
        EXPECT_TRUE(sameBits(here.sum, dotProduct(inputs.data(), weights.data(), count).sum));
        EXPECT_EQ(here.largestTerm, largest);
        EXPECT_TRUE(here.anyOrderSafe(count));
    }
}

// The plain path reads operands on 16-byte boundaries directly and others
// through separate loads: the same bits either way.
TEST_P(InnerLoops, unalignedOperands_sameBitsAsAligned)
{
    std::mt19937 gen(6);
    std::uniform_real_distribution<double> weight(-1.0, 1.0);
    constexpr std::size_t Count = 37;
    // Vectors' storage is on a 16-byte boundary; one element in, it is not.
    std::vector<double> inputs(Count + 1), weights(Count + 1);
    for (std::size_t i = 0; i <= Count; ++i) {
        inputs[i] = static_cast<double>(gen() % 11);
        weights[i] = weight(gen);
    }
    const std::vector<double> alignedInputs(inputs.begin() + 1, inputs.end());
    const std::vector<double> alignedWeights(weights.begin() + 1, weights.end());
    const SumAndLargestTerm expected = sumAndLargestTerm(alignedInputs.data(), alignedWeights.data(), Count);
    std::vector<double> expectedSteps = alignedWeights;
    const double expectedSum = learnAndDot(expectedSteps.data(), alignedInputs.data(), 3E-7, Count);

    for (const bool moveInputs : {false, true})
        for (const bool moveWeights : {false, true}) {
            SCOPED_TRACE(std::to_string(moveInputs) + std::to_string(moveWeights));
            const double* x = moveInputs ? inputs.data() + 1 : alignedInputs.data();
            std::vector<double> stepped = moveWeights ? weights : alignedWeights;
            double* w = stepped.data() + (moveWeights ? 1 : 0);
            const SumAndLargestTerm got = sumAndLargestTerm(x, w, Count);
            EXPECT_TRUE(sameBits(got.sum, expected.sum));
            EXPECT_EQ(got.largestTerm, expected.largestTerm);
            EXPECT_TRUE(sameBits(learnAndDot(w, x, 3E-7, Count), expectedSum));
            for (std::size_t i = 0; i < Count; ++i)
                ASSERT_TRUE(sameBits(w[i], expectedSteps[i])) << "weight " << i;
        }
}

TEST_P(InnerLoops, computeAgreesWithLeftToRightSum)
{
    std::mt19937 gen(5);
    std::uniform_real_distribution<double> weight(-0.05, 0.05);
    for (int trial = 0; trial < 50; ++trial) {
        TNeyron fast(InputCount);
        for (std::size_t i = 0; i < InputCount; ++i) {
            fast.Inputs[i] = static_cast<std::int32_t>(gen() % 11);
            fast.Weights[i] = weight(gen);
        }
        TNeyron slow = fast;
        EXPECT_NEAR(fast.Compute(), referenceCompute(slow), 1E-14);
    }
}

INSTANTIATE_TEST_SUITE_P(Paths, InnerLoops, ::testing::Values(VectorPath::Plain, VectorPath::Avx2), pathName);

// ---- Response ------------------------------------------------------------

class ResponseAgainstCompute : public OnVectorPath {};

// Response's shared sums against the neurons' own Compute, one neuron after
// the other as the window's handler is written: the same outputs to the bit,
// the same answer, and on an error the same message at the same neuron with
// the same neurons touched.
TEST_P(ResponseAgainstCompute, sameOutputsAnswerAndErrors)
{
    const double inf = std::numeric_limits<double>::infinity();
    struct Row { const char* name; std::vector<TFloats> weights; };
    std::vector<Row> rows{
        {"newNet", {}},
        {"zero", std::vector<TFloats>(NeuronCount, TFloats(InputCount, 0.0))},
        {"insideRange", {}},
        {"oneHugeTerm", {}},       // sum of magnitudes safe, the largest term times 400 not
        {"hugeCancelling", {}},    // added left to right by Compute
        {"sumBeyondTanhRange", std::vector<TFloats>(NeuronCount, TFloats(InputCount, 3.0))},
        {"infiniteWeightInNeuron6", {}},
        {"nanWeightOnZeroInput", {}},
        {"overflowLeftToRight", {}},
    };
    for (Row& row : rows) {
        if (row.weights.empty()) {
            for (int n = 0; n < NeuronCount; ++n)
                row.weights.push_back(std::string(row.name) == "newNet" ? newNetWeights(n)
                                                                        : uniformWeights(20 + n, -0.004, 0.004));
        }
        const std::string name = row.name;
        if (name == "oneHugeTerm") {
            row.weights[2][5] = 1E298; // cancelled in the same lane
            row.weights[2][21] = -1E298;
        }
        if (name == "hugeCancelling")
            for (int n = 0; n < NeuronCount; ++n) {
                row.weights[static_cast<std::size_t>(n)][0] = 1E299;
                row.weights[static_cast<std::size_t>(n)][16] = -1E299;
            }
        if (name == "infiniteWeightInNeuron6")
            row.weights[6][300] = -inf;
        if (name == "nanWeightOnZeroInput")
            row.weights[3][65] = std::numeric_limits<double>::quiet_NaN(); // the inked cell
        if (name == "overflowLeftToRight") {
            row.weights[8][0] = row.weights[8][1] = 1.5E307;
            row.weights[8][16] = row.weights[8][17] = -1.5E307;
        }
    }
    TSamples samples;
    std::mt19937 gen(8);
    for (std::int32_t& v : samples)
        v = static_cast<std::int32_t>(gen() % 11);
    samples[65] = 0;
    samples[5] = samples[21] = 7;
    samples[0] = samples[16] = 10;

    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        NeuronBank fast;
        for (int n = 0; n < NeuronCount; ++n) {
            fast[n].Weights = row.weights[static_cast<std::size_t>(n)];
            fast[n].Output = 0.125 * n; // kept where an error comes first
        }
        NeuronBank literal = fast;

        std::vector<double> fastShown;
        std::string fastError;
        int fastDigit = -2;
        try {
            fastDigit = fast.respond(samples, [&](int, double output) { fastShown.push_back(output); });
        } catch (const FloatError& e) {
            fastError = e.what();
        }
        std::vector<double> literalShown;
        std::string literalError;
        int literalDigit = -2;
        try {
            for (TNeyron& n : literal) {
                std::copy(samples.begin(), samples.end(), n.Inputs.begin());
                literalShown.push_back(n.Compute());
            }
            // The winner as the window's rule states it: the ten computed again.
            std::array<double, NeuronCount> again{};
            for (int n = 0; n < NeuronCount; ++n)
                again[static_cast<std::size_t>(n)] = literal[n].Compute();
            literalDigit = BestNeuron(again);
        } catch (const FloatError& e) {
            literalError = e.what();
        }
        EXPECT_EQ(fastError, literalError);
        EXPECT_EQ(fastDigit, literalDigit);
        ASSERT_EQ(fastShown.size(), literalShown.size());
        for (int n = 0; n < NeuronCount; ++n) {
            EXPECT_TRUE(sameBits(fast[n].Output, literal[n].Output)) << n << ": " << fast[n].Output << " vs "
                                                                      << literal[n].Output;
            EXPECT_EQ(fast[n].Inputs, literal[n].Inputs) << n;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Paths, ResponseAgainstCompute, ::testing::Values(VectorPath::Plain, VectorPath::Avx2),
                         pathName);

// ---- The sampler ---------------------------------------------------------

struct Drawing {
    int width, height, padding;
    unsigned seed;
};

void PrintTo(const Drawing& d, std::ostream* os) { *os << d.width << "x" << d.height << "+" << d.padding; }

// Random blocks of ink and of near-white colours on white, so that cells get
// every count from 0 to all, and blue bytes of 254 and 255 under other colours.
std::vector<std::uint8_t> randomDrawing(const Drawing& d, std::ptrdiff_t bytesPerLine)
{
    std::vector<std::uint8_t> bits(static_cast<std::size_t>(bytesPerLine * d.height), 255);
    std::mt19937 gen(d.seed);
    const std::uint8_t blues[] = {0, 254, 255, 255, 17};
    for (int block = 0; block < 60; ++block) {
        const int w = 1 + static_cast<int>(gen() % static_cast<unsigned>(d.width / 3));
        const int h = 1 + static_cast<int>(gen() % static_cast<unsigned>(d.height / 3));
        const int left = static_cast<int>(gen() % static_cast<unsigned>(d.width - w + 1));
        const int top = static_cast<int>(gen() % static_cast<unsigned>(d.height - h + 1));
        const std::uint8_t blue = blues[gen() % 5];
        const std::uint8_t other = static_cast<std::uint8_t>(gen());
        for (int y = top; y < top + h; ++y)
            for (int x = left; x < left + w; ++x) {
                std::uint8_t* p = &bits[static_cast<std::size_t>(y * bytesPerLine + 3 * x)];
                p[0] = blue;
                p[1] = other;
                p[2] = static_cast<std::uint8_t>(x * y);
            }
    }
    // Scattered single pixels break up uniform cells.
    for (int i = 0; i < d.width * d.height / 7; ++i) {
        const std::size_t x = gen() % static_cast<unsigned>(d.width);
        const std::size_t y = gen() % static_cast<unsigned>(d.height);
        bits[y * static_cast<std::size_t>(bytesPerLine) + 3 * x] = blues[gen() % 5];
    }
    return bits;
}

class SamplerAgainstReference : public OnVectorPath {};

TEST_P(SamplerAgainstReference, sameCellValues)
{
    const Drawing drawings[] = {
        {120, 160, 0, 1}, {120, 160, 0, 2}, {120, 160, 4, 3}, {185, 245, 1, 4},
        {20, 20, 0, 5}, {21, 39, 3, 6}, {33, 517, 0, 7}, {60, 5200, 2, 8}, // 260-row cells
        {139, 179, 1, 9}, {126, 5119, 3, 10}, // the tablet's 6-pixel cells: unused pixels, 255-row cells
    };
    for (const Drawing& d : drawings) {
        SCOPED_TRACE(::testing::PrintToString(d));
        const std::ptrdiff_t bytesPerLine = 3 * d.width + d.padding;
        const std::vector<std::uint8_t> bits = randomDrawing(d, bytesPerLine);
        const BgrView view{bits.data(), d.width, d.height, bytesPerLine};
        EXPECT_EQ(SampleGrid(view), referenceSampleGrid(view));
    }
}

INSTANTIATE_TEST_SUITE_P(Paths, SamplerAgainstReference,
                         ::testing::Values(VectorPath::Plain, VectorPath::Avx2), pathName);

// ---- Many identical additions --------------------------------------------

double addOneByOne(double w, double step, std::int64_t times)
{
    for (std::int64_t i = 0; i < times; ++i)
        w = w + step;
    return w;
}

TEST(RepeatedAdd, equalsTheLoopToTheBit)
{
    struct Row { double w, step; std::int64_t times; };
    const double tieStep = 1.5 * std::ldexp(1.0, -54); // 1.5 units of [0.25, 0.5)
    const Row rows[] = {
        {-0.4, 2E-6, 97'000},         // New Net weight pulled up to near zero
        {-0.2, 2E-6, 200'000},        // through zero and on
        {0.0, 2E-6, 100'000},
        {0.0, -2E-6, 100'000},
        {0.3, tieStep, 1'000'000},    // every addition a tie, rounded to even
        {0.3 + std::ldexp(1.0, -54), tieStep, 1'000'000}, // starting odd
        {0.3, 2.5 * std::ldexp(1.0, -54), 999'999},
        {0.25, -1E-17, 500'000},      // down across a binade's lowest value
        {1E12, 1E-6, 10'000},         // below the last bit: never moves
        {1E12, 7E-5, 1'000'000},      // just above half a unit of 1E12
        {-3.0, 1.0 / 3.0, 100},
        {1E-300, 1E-310, 10'000},     // subnormal steps
        {5.0, 0.0, 1000},
        {-0.0, 0.0, 3},
        {0.1, 2E-6, 0},
        {0.1, 2E-6, 1},
        {0.1, 2E-6, 2},
        {0.1, 2E-6, 3},
    };
    for (const Row& r : rows)
        EXPECT_TRUE(sameBits(repeatedAdd(r.w, r.step, r.times), addOneByOne(r.w, r.step, r.times)))
            << r.w << " + " << r.step << " x " << r.times << ": " << repeatedAdd(r.w, r.step, r.times)
            << " vs " << addOneByOne(r.w, r.step, r.times);

    std::mt19937_64 gen(9);
    std::uniform_real_distribution<double> start(-1.0, 1.0);
    std::uniform_int_distribution<int> scale(-40, 0);
    for (int trial = 0; trial < 300; ++trial) {
        const double w = std::ldexp(start(gen), scale(gen) / 4);
        const double step = std::ldexp(start(gen), scale(gen));
        const std::int64_t times = static_cast<std::int64_t>(gen() % 20'000);
        ASSERT_TRUE(sameBits(repeatedAdd(w, step, times), addOneByOne(w, step, times)))
            << w << " + " << step << " x " << times;
    }
}

} // namespace
