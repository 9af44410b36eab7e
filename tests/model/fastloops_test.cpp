// The fast loops against their straightforward forms, on every vector path
// this processor can run.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <random>
#include <string>
#include <vector>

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
    processRandom().setState(0);
    TNeyron n(InputCount);
    for (int d = 0; d <= digit; ++d)
        n.RandomizeWeights();
    processRandom().setState(0);
    return n.Weights;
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
    const char* name;
    TInts inputs;
    TFloats weights;
    std::int32_t target;
    std::int64_t bound;
    // Every repetition has the output pinned at -target, so the jumps must
    // reproduce the weights to the bit.
    bool pinnedThroughout;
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
    return {
        {"newNetBlank_mustBeOne_digit0", blank, newNetWeights(0), 1, DefaultTrainingBound, false},
        {"newNetBlank_mustBeOne_digit7", blank, newNetWeights(7), 1, DefaultTrainingBound, false},
        {"newNetBlank_mustBeNotOne", blank, newNetWeights(2), -1, DefaultTrainingBound, false},
        {"newNetDrawn_mustBeOne", drawn, newNetWeights(1), 1, DefaultTrainingBound, false},
        {"newNetInked_mustBeOne", inked, newNetWeights(5), 1, DefaultTrainingBound, false},
        {"pinnedAtPlusOne_mustBeNotOne", blank, negatedNewNet, -1, DefaultTrainingBound, false},
        {"zeroWeights_mustBeOne", drawn, TFloats(InputCount, 0.0), 1, DefaultTrainingBound, false},
        {"zeroWeights_mustBeNotOne", drawn, TFloats(InputCount, 0.0), -1, DefaultTrainingBound, false},
        {"smallWeights_mustBeOne", drawn, uniformWeights(11, -0.003, 0.003), 1, DefaultTrainingBound, false},
        {"mixedInputs_mustBeOne", mixed, uniformWeights(12, -0.5, 0.2), 1, DefaultTrainingBound, false},
        {"mixedInputs_mustBeNotOne", mixed, uniformWeights(13, -0.2, 0.5), -1, DefaultTrainingBound, false},
        {"boundInsideJump", blank, newNetWeights(0), 1, 50'000, true},
        {"boundInsideJump_odd", inked, newNetWeights(5), 1, 77'777, true},
        {"stepsBelowLastBit", blank, vanishing, 1, 3000, true},
    };
}

// Relative to each weight, but no finer than a millionth of the largest
// one: a weight that ends near zero carries the rounding of the larger values
// it passed through.
void expectWeightsNear(const TFloats& fast, const TFloats& reference, double relative)
{
    ASSERT_EQ(fast.size(), reference.size());
    double largest = 0.0;
    for (double w : reference)
        largest = std::max(largest, std::fabs(w));
    for (std::size_t i = 0; i < fast.size(); ++i) {
        const double scale = std::max(std::fabs(reference[i]), 1E-6 * largest);
        ASSERT_LE(std::fabs(fast[i] - reference[i]), relative * scale)
            << "weight " << i << ": " << fast[i] << " vs " << reference[i];
    }
}

class TrainingAgainstReference : public OnVectorPath {};

TEST_P(TrainingAgainstReference, sameCountWithinOne_weightsWithin1Em12)
{
    for (const TrainCase& c : trainCases()) {
        SCOPED_TRACE(c.name);
        TNeyron fast(InputCount);
        fast.Inputs = c.inputs;
        fast.Weights = c.weights;
        TNeyron slow = fast;
        const TrainingRun fastRun = trainToward(fast, c.target, c.bound);
        const TrainingRun slowRun = referenceTrainToward(slow, c.target, c.bound);
        ASSERT_EQ(fastRun.status, slowRun.status);
        ASSERT_LE(std::llabs(fastRun.repetitions - slowRun.repetitions), 1)
            << fastRun.repetitions << " vs " << slowRun.repetitions;
        TNeyron recomputed = fast;
        EXPECT_TRUE(sameBits(fast.Output, recomputed.Compute())) << "Output is what Compute gives";
        if (c.pinnedThroughout) {
            EXPECT_EQ(fastRun.repetitions, slowRun.repetitions);
            for (std::size_t i = 0; i < fast.Weights.size(); ++i)
                ASSERT_TRUE(sameBits(fast.Weights[i], slow.Weights[i])) << "weight " << i;
            continue;
        }
        // A run that stopped one repetition earlier is taken one further, so
        // that both have learned the same number of steps.
        if (fastRun.repetitions < slowRun.repetitions) {
            referenceCompute(fast);
            fast.Learn(c.target);
        } else if (slowRun.repetitions < fastRun.repetitions) {
            referenceCompute(slow);
            slow.Learn(c.target);
        }
        expectWeightsNear(fast.Weights, slow.Weights, 1E-12);
        EXPECT_EQ(std::round(fast.Compute()), c.target);
    }
}

TEST_P(TrainingAgainstReference, sameErrorsKeepingOutput)
{
    struct Row { const char* name; TFloats weights; const char* message; };
    TFloats infinite(InputCount, 0.0);
    infinite[17] = std::numeric_limits<double>::infinity();
    TFloats nan(InputCount, 0.0);
    nan[399] = std::numeric_limits<double>::quiet_NaN();
    const Row rows[] = {
        {"infiniteWeight", infinite, "Invalid floating point operation"},
        {"nanWeight", nan, "Invalid floating point operation"},
        {"sumBeyondTanhRange", TFloats(InputCount, 3.0), "Floating point overflow"}, // 12000
        {"termsBeyondDouble", TFloats(InputCount, 1E307), "Floating point overflow"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        for (bool fast : {true, false}) {
            TNeyron n(InputCount);
            std::fill(n.Inputs.begin(), n.Inputs.end(), 10);
            n.Weights = row.weights;
            n.Output = 0.25;
            try {
                fast ? trainToward(n, 1) : referenceTrainToward(n, 1);
                ADD_FAILURE() << "no error";
            } catch (const FloatError& e) {
                EXPECT_STREQ(e.what(), row.message);
            }
            EXPECT_EQ(n.Output, 0.25);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Paths, TrainingAgainstReference,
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
        EXPECT_TRUE(sameBits(weightedSum(n.Inputs.data(), n.Weights.data(), count), here.sum));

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
