#include <gtest/gtest.h>

#include <cmath>
#include <initializer_list>
#include <limits>
#include <utility>

#include "errors.h"
#include "random.h"
#include "uNeuro.h"

namespace {

// A neuron of one input whose weighted sum is exactly `sum`.
TNeyron neuronWithSum(double sum)
{
    TNeyron n(1);
    n.Inputs[0] = 1;
    n.Weights[0] = sum;
    return n;
}

// count weights, all 0 but the listed ones.
TFloats sparseWeights(std::size_t count, std::initializer_list<std::pair<std::size_t, double>> set)
{
    TFloats w(count, 0.0);
    for (const auto& [index, value] : set)
        w[index] = value;
    return w;
}

} // namespace

TEST(Neuron, freshNeuron_outputsZeroForAnyInputs)
{
    TNeyron n(InputCount);
    EXPECT_EQ(n.Header, 0);
    EXPECT_EQ(n.Output, 0.0);
    ASSERT_EQ(n.Inputs.size(), 400u);
    ASSERT_EQ(n.Weights.size(), 400u);
    for (std::size_t i = 0; i < n.Inputs.size(); ++i)
        n.Inputs[i] = static_cast<std::int32_t>(i % 11);
    EXPECT_EQ(n.Compute(), 0.0);
    EXPECT_EQ(n.Output, 0.0);
}

struct SumCase {
    double sum;
    double output;
};

void PrintTo(const SumCase& c, std::ostream* os) { *os << c.sum; }

class ComputeOutput : public ::testing::TestWithParam<SumCase> {};

TEST_P(ComputeOutput, givesTanhWithExactEnds)
{
    TNeyron n = neuronWithSum(GetParam().sum);
    EXPECT_EQ(n.Compute(), GetParam().output);
    EXPECT_EQ(n.Output, GetParam().output);
}

INSTANTIATE_TEST_SUITE_P(Sums, ComputeOutput, ::testing::Values(
    SumCase{1E-17, 0.0},
    SumCase{-1E-16, 0.0},
    SumCase{2E-16, 2E-16},
    SumCase{1.0, 0.76159415595576485},
    SumCase{25.0, 1.0},
    SumCase{-25.0, -1.0},
    SumCase{1000.0, 1.0},
    SumCase{-6000.0, -1.0},
    SumCase{11356.5234, 1.0},
    SumCase{-11356.5234, -1.0}));

struct OrderCase {
    const char* name;
    TInts inputs;
    TFloats weights;
    double output;
};

void PrintTo(const OrderCase& c, std::ostream* os) { *os << c.name; }

class ComputeOrder : public ::testing::TestWithParam<OrderCase> {};

// The order of the additions is part of the result: the same weights must
// give the same outputs on every machine and vector path. 1E16 + 1 is 1E16
// in doubles, so each row's output tells which terms met first.
TEST_P(ComputeOrder, addsInSixteenInterleavedSums_hugeTermsLeftToRight)
{
    TNeyron n(static_cast<std::int32_t>(GetParam().inputs.size()));
    n.Inputs = GetParam().inputs;
    n.Weights = GetParam().weights;
    EXPECT_EQ(n.Compute(), GetParam().output);
}

constexpr double kTanhOne = 0.76159415595576485;

INSTANTIATE_TEST_SUITE_P(Cases, ComputeOrder, ::testing::Values(
    // Element i goes to partial sum i mod 16: 0 and 16 cancel before 1 is added.
    OrderCase{"sameLaneFirst", TInts(400, 1), sparseWeights(400, {{0, 1E16}, {1, 1.0}, {16, -1E16}}), kTanhOne},
    // The partial sums fold lane j with lane j + 8 first.
    OrderCase{"laneWithLanePlusEight", TInts(400, 1), sparseWeights(400, {{0, 1E16}, {1, 1.0}, {8, -1E16}}), kTanhOne},
    // What is left over after whole groups of sixteen comes last, in index order.
    OrderCase{"remainderInIndexOrder", TInts(19, 1), sparseWeights(19, {{16, 1E16}, {17, 1.0}, {18, -1E16}}), 0.0},
    OrderCase{"fewerInputsThanLanes", {1, 1, -1}, {1E16, 1.0, 1E16}, 0.0},
    // Terms so large that some order could overflow are added left to right:
    // 0, 0, 1.5E308, 0, then 1. In sixteen lanes 0 and 8 would meet first.
    OrderCase{"hugeTermsLeftToRight", TInts(400, 10),
              sparseWeights(400, {{0, 1.5E307}, {1, -1.5E307}, {8, 1.5E307}, {9, -1.5E307}, {10, 0.1}}), kTanhOne}),
    [](const auto& info) { return std::string(info.param.name); });

struct FailCase {
    const char* name;
    TFloats weights;
    TInts inputs;
    const char* message;
};

void PrintTo(const FailCase& c, std::ostream* os) { *os << c.name; }

class ComputeFailure : public ::testing::TestWithParam<FailCase> {};

TEST_P(ComputeFailure, throwsAndKeepsOutput)
{
    TNeyron n(static_cast<std::int32_t>(GetParam().weights.size()));
    n.Weights = GetParam().weights;
    n.Inputs = GetParam().inputs;
    n.Output = 0.25;
    try {
        n.Compute();
        FAIL() << "no error";
    } catch (const FloatError& e) {
        EXPECT_STREQ(e.what(), GetParam().message);
    }
    EXPECT_EQ(n.Output, 0.25);
}

constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr double kNan = std::numeric_limits<double>::quiet_NaN();

INSTANTIATE_TEST_SUITE_P(Cases, ComputeFailure, ::testing::Values(
    FailCase{"sumBeyondExtendedExp", {11356.5235}, {1}, "Floating point overflow"},
    FailCase{"negativeSumBeyondExtendedExp", {-11356.5235}, {1}, "Floating point overflow"},
    FailCase{"termBeyondDouble", {1E308}, {10}, "Floating point overflow"},
    FailCase{"runningSumBeyondDouble", {1E308, 1E308}, {1, 1}, "Floating point overflow"},
    FailCase{"infiniteWeight", {0.0, kInf}, {1, 1}, "Invalid floating point operation"},
    FailCase{"infiniteWeightOnZeroInput", {-kInf}, {0}, "Invalid floating point operation"},
    FailCase{"nanWeight", {kNan, 1.0}, {1, 1}, "Invalid floating point operation"},
    // Left to right, 1.5E308 + 1.5E308 overflows; in sixteen lanes 0 meets
    // 16 and 1 meets 17, and the sum would be 0.
    FailCase{"overflowThatLanesWouldCancel",
             sparseWeights(400, {{0, 1.5E307}, {1, 1.5E307}, {16, -1.5E307}, {17, -1.5E307}}), TInts(400, 10),
             "Floating point overflow"},
    // The first fault in index order decides.
    FailCase{"overflowingTermBeforeNanWeight", sparseWeights(400, {{0, 1E308}, {5, kNan}}), TInts(400, 10),
             "Floating point overflow"},
    FailCase{"nanWeightBeforeOverflowingTerm", sparseWeights(400, {{0, kNan}, {5, 1E308}}), TInts(400, 10),
             "Invalid floating point operation"},
    FailCase{"runningSumOverflowBeforeInfiniteWeight",
             sparseWeights(400, {{3, 1.5E307}, {4, 1.5E307}, {9, -kInf}}), TInts(400, 10),
             "Floating point overflow"},
    FailCase{"infiniteWeightBeforeRunningSumOverflow",
             sparseWeights(400, {{2, -kInf}, {3, 1.5E307}, {4, 1.5E307}}), TInts(400, 10),
             "Invalid floating point operation"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Neuron, learn_zeroInputsLeaveWeights)
{
    TNeyron n(3);
    n.Weights = {0.5, -0.25, 3.0};
    n.Output = -1.0;
    n.Learn(1);
    EXPECT_EQ(n.Weights, (TFloats{0.5, -0.25, 3.0}));
}

TEST(Neuron, learn_atTargetChangesNothing)
{
    TNeyron n(2);
    n.Inputs = {10, 7};
    n.Weights = {0.1, 0.2};
    n.Output = 1.0;
    n.Learn(1);
    EXPECT_EQ(n.Weights, (TFloats{0.1, 0.2}));
}

TEST(Neuron, learn_roundsIncrementThenProductThenSum)
{
    // Each weight is minus the rounded increment for its input, so the step
    // lands on exactly 0. A fused multiply-add leaves +-2.6E-23, and forming
    // LearningRate * (d * input) leaves 1.06E-22.
    TNeyron n(2);
    n.Inputs = {9, 10};
    n.Weights = {-6.299999999999999e-07, -6.9999999999999986e-07};
    n.Output = 0.3; // d = 0.7
    n.Learn(1);
    EXPECT_EQ(n.Weights, (TFloats{0.0, 0.0}));
}

class RandomWeights : public ::testing::Test {
protected:
    void SetUp() override { processRandom().setState(0); }
    void TearDown() override { processRandom().setState(0); }
};

TEST_F(RandomWeights, firstDrawAfterStartIsFixed)
{
    TNeyron n(InputCount);
    n.RandomizeWeights();
    const TFloats expected{-0.4, 0.0, -0.4, -0.4, -0.2, -0.4, -0.4, -0.4, 0.0, 0.0, 0.0, 0.0};
    EXPECT_EQ(TFloats(n.Weights.begin(), n.Weights.begin() + 12), expected);
}

TEST_F(RandomWeights, newNetOnBlankTablet_everyOutputMinusOne)
{
    // Ten neurons drawn in digit order on 400 inputs of 10, as after start-up.
    double lowest = 0.0;
    double highest = -1E9;
    for (int digit = 0; digit < NeuronCount; ++digit) {
        TNeyron n(InputCount);
        std::fill(n.Inputs.begin(), n.Inputs.end(), 10);
        n.RandomizeWeights();
        EXPECT_EQ(n.Output, -1.0) << digit;
        double sum = 0.0;
        for (double w : n.Weights) {
            EXPECT_TRUE(w == -0.4 || w == -0.2 || w == 0.0) << w;
            sum += 10 * w;
        }
        lowest = std::min(lowest, sum);
        highest = std::max(highest, sum);
    }
    EXPECT_NEAR(lowest, -822.0, 1E-6);
    EXPECT_NEAR(highest, -748.0, 1E-6);
    EXPECT_EQ(processRandom().state(), [] {
        LinearRandom r;
        for (int i = 0; i < 2 * NeuronCount * InputCount; ++i)
            r.next(3);
        return r.state();
    }());
}

TEST(LinearRandomTest, resultIsHighWordOfStateTimesRange)
{
    LinearRandom r;
    EXPECT_EQ(r.next(1), 0);
    EXPECT_EQ(r.state(), 1u);
    EXPECT_EQ(r.next(1000), 31); // state 134775814 * 1000 >> 32
    EXPECT_EQ(r.state(), 134775814u);
    r.setState(0xFFFFFFFFu);
    EXPECT_EQ(r.next(10), 9); // the state wraps to 4160191484
    EXPECT_EQ(r.state(), 4160191484u);
}
