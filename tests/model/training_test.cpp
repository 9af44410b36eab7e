#include <gtest/gtest.h>

#include <cmath>

#include "bank.h"
#include "random.h"
#include "rounding.h"
#include "training.h"

namespace {

// Ten neurons after start-up and New Net, all seeing a blank tablet.
NeuronBank newNetOnBlankTablet()
{
    NeuronBank bank = newNetBank();
    for (TNeyron& n : bank)
        std::fill(n.Inputs.begin(), n.Inputs.end(), 10);
    return bank;
}

} // namespace

TEST(Training, mustBeOne_fromNewNet_reachesAboveHalfInKnownSteps)
{
    NeuronBank bank = newNetOnBlankTablet();
    const TrainingRun run = trainToward(bank[0], 1);
    EXPECT_EQ(run.status, TrainingRun::Status::Reached);
    EXPECT_EQ(run.repetitions, 98506);
    EXPECT_GT(bank[0].Compute(), 0.5);
}

TEST(Training, mustBeNotOne_stopsBelowMinusHalf_afterAtLeastOneStep)
{
    TNeyron n(4);
    n.Inputs = {10, 10, 0, 5};
    n.Weights = {0.01, 0.02, 0.03, 0.0};
    const TrainingRun run = trainToward(n, -1);
    EXPECT_EQ(run.status, TrainingRun::Status::Reached);
    EXPECT_LT(n.Compute(), -0.5);
    EXPECT_EQ(n.Weights[2], 0.03) << "a zero input keeps its weight";

    // Already on the target's side: still one step.
    const TFloats before = n.Weights;
    const TrainingRun again = trainToward(n, -1);
    EXPECT_EQ(again.repetitions, 1);
    EXPECT_NE(n.Weights, before);
}

TEST(Training, allZeroInputs_doNothing)
{
    TNeyron n(InputCount);
    n.Weights[3] = 0.5;
    const TrainingRun run = trainToward(n, 1);
    EXPECT_EQ(run.status, TrainingRun::Status::NoInput);
    EXPECT_EQ(run.repetitions, 0);
    EXPECT_EQ(n.Weights[3], 0.5);
}

TEST(Training, stepsThatVanish_stopAtTheBound)
{
    // +-1E12 weights cancel; an increment of 1E-6 is below their last bit.
    TNeyron n(InputCount);
    std::fill(n.Inputs.begin(), n.Inputs.end(), 10);
    for (std::size_t i = 0; i < n.Weights.size(); ++i)
        n.Weights[i] = i % 2 ? -1E12 : 1E12;
    const TrainingRun run = trainToward(n, 1, 1000);
    EXPECT_EQ(run.status, TrainingRun::Status::BoundReached);
    EXPECT_EQ(run.repetitions, 1000);
}

// The fast loop tests the stop rule without rounding; it must agree with
// rounding half to even wherever an output can lie, the halves above all.
TEST(Training, stopRule_isTheOutputRoundedHalfToEven)
{
    const double outputs[] = {-1.0, std::nextafter(-0.5, -1.0), -0.5, std::nextafter(-0.5, 0.0), -0.0, 0.0,
                              std::nextafter(0.5, 0.0), 0.5, std::nextafter(0.5, 1.0), 1.0};
    for (const std::int32_t target : {-2, -1, 1, 2})
        for (const double output : outputs)
            EXPECT_EQ(reachesTarget(output, target), roundHalfEven(output) == target) << output << " toward " << target;
}
