// The bank's own rules, which the window and the trainer both rely on.

#include <gtest/gtest.h>

#include <limits>
#include <vector>

#include "bank.h"
#include "errors.h"
#include "random.h"

namespace {

// Every cell at 10, as a tablet with no ink samples; with only weight 0 set, a neuron's sum is ten
// times that weight.
TSamples blankTablet()
{
    TSamples samples;
    samples.fill(10);
    return samples;
}

// Neuron n with weight 0 set, the rest 0: on a blank tablet its sum is 10 times it.
NeuronBank bankWithFirstWeights(std::vector<double> weights)
{
    NeuronBank bank;
    for (int n = 0; n < NeuronCount; ++n)
        bank[n].Weights[0] = weights[static_cast<std::size_t>(n)];
    return bank;
}

} // namespace

TEST(Bank, respond_showsEachOutputInTurn_andPicksTheFirstHighest)
{
    // Neurons 3 and 5 both sum 10 × 0.02 = 0.2, the highest; the tie goes to the lower index, so 3
    // wins.
    NeuronBank bank = bankWithFirstWeights({0, 0.01, -0.01, 0.02, 0, 0.02, 0, 0, 0, 0});
    std::vector<int> order;
    std::vector<double> shown;
    const int digit = bank.respond(blankTablet(), [&](int n, double output) {
        order.push_back(n);
        shown.push_back(output);
    });
    EXPECT_EQ(digit, 3);
    // Each neuron's output reaches the callback in index order, once, before respond returns.
    ASSERT_EQ(order, (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9}));
    for (int n = 0; n < NeuronCount; ++n)
        EXPECT_EQ(shown[static_cast<std::size_t>(n)], bank[n].Output) << n;
}

TEST(Bank, BestNeuron_isTheFirstStrictMaximumAboveMinusOne)
{
    struct Row { std::array<double, NeuronCount> outputs; int best; };
    // The all -1 row gives -1, because nothing lies above -1. In the fourth row, 0.7 appears at
    // both 1 and 3, and 1 wins as the first.
    const Row rows[] = {
        {{0, 0, 0, 0, 0, 0, 0, 0, 0, 0}, 0},
        {{-1, -1, -1, -1, -1, -1, -1, -1, -1, -1}, -1},
        {{-1, -1, -1, -0.999, -1, -1, -1, -1, -1, -1}, 3},
        {{0.1, 0.7, 0.2, 0.7, -1, 0, 0, 0, 0, 0.69}, 1},
        {{-0.5, -0.2, -0.9, -0.3, -1, -1, -1, -1, -1, 0.5}, 9},
    };
    for (const Row& row : rows)
        EXPECT_EQ(BestNeuron(row.outputs), row.best);
}

TEST(Bank, respond_failingNeuron_keepsTheOutputsShownBeforeIt)
{
    NeuronBank bank;
    // An infinite weight makes neuron 4's response fail with FloatError; the callback has already
    // seen neurons 0 to 3.
    bank[4].Weights[7] = std::numeric_limits<double>::infinity();
    std::vector<int> order;
    EXPECT_THROW(bank.respond(blankTablet(), [&](int n, double) { order.push_back(n); }), FloatError);
    EXPECT_EQ(order, (std::vector<int>{0, 1, 2, 3}));
}

TEST(Bank, newNetBank_isNewNetFromStartUp_andLeavesTheCallersGenerator)
{
    // newNetBank draws from its own generator: the caller's state of 12345 must come back
    // unchanged.
    processRandom().setState(12345);
    const NeuronBank fromStart = newNetBank();
    EXPECT_EQ(processRandom().state(), 12345u);

    // Randomising by hand from state 0 should give the same weights as newNetBank, neuron for
    // neuron.
    processRandom().setState(0);
    NeuronBank byHand;
    for (TNeyron& n : byHand)
        n.RandomizeWeights();
    processRandom().setState(0);
    for (int n = 0; n < NeuronCount; ++n)
        EXPECT_EQ(fromStart[n].Weights, byHand[n].Weights) << n;
    EXPECT_NE(fromStart[0].Weights, fromStart[1].Weights) << "neurons draw in turn";
}
