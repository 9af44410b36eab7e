// Adapting the neurons to a user's drawings: it learns the user's own shapes,
// keeps the shapes it knew, and its before/after figure never counts a
// drawing it learned from.
#include <gtest/gtest.h>

#include <cstdint>

#include "adapt.h"

namespace {

// A small fixed generator: the fixtures must be the same on every library.
class Lcg {
public:
    explicit Lcg(std::uint32_t seed) : state_(seed) {}
    int below(int n)
    {
        state_ = state_ * 1664525u + 1013904223u;
        return int((state_ >> 8) % std::uint32_t(n));
    }

private:
    std::uint32_t state_;
};

using Mask = std::array<bool, InputCount>;

Mask randomMask(Lcg& random, int cells)
{
    Mask mask{};
    for (int k = 0; k < cells; ++k)
        mask[std::size_t(random.below(InputCount))] = true;
    return mask;
}

// Ink is 0, blank paper 10; a few cells flipped make one hand's variation.
TSamples drawn(const Mask& mask, Lcg& random, int flips)
{
    TSamples cells{};
    for (int i = 0; i < InputCount; ++i)
        cells[std::size_t(i)] = mask[std::size_t(i)] ? 0 : 10;
    for (int k = 0; k < flips; ++k) {
        auto& cell = cells[std::size_t(random.below(InputCount))];
        cell = 10 - cell;
    }
    return cells;
}

// The fixture's shapes are sparse and its sums small: a gentler pull than
// the one tuned on real drawings.
AdaptOptions fixtureOptions()
{
    AdaptOptions options;
    options.margin = 1.0;
    options.pull = 1.0;
    return options;
}

// Ten shapes the neurons know, and a user who writes 3 and 7 their own way.
struct Fixture {
    std::array<Mask, NeuronCount> known;
    NeuronBank neurons;
    std::vector<Drawing> userDrawings;

    Fixture()
    {
        Lcg random(7);
        for (Mask& mask : known)
            mask = randomMask(random, 40);
        // Each neuron scores 0 on its own shape and less on any other:
        // minus a little for every cell of its shape left blank.
        for (int n = 0; n < NeuronCount; ++n)
            for (int i = 0; i < InputCount; ++i)
                neurons[n].Weights[std::size_t(i)] = known[std::size_t(n)][std::size_t(i)] ? -0.004 : 0.0;
        // The user's 3 has all of an 8 in it, their 7 all of a 1, and more.
        Mask own3 = randomMask(random, 20), own7 = randomMask(random, 20);
        for (int i = 0; i < InputCount; ++i) {
            own3[std::size_t(i)] = own3[std::size_t(i)] || known[8][std::size_t(i)];
            own7[std::size_t(i)] = own7[std::size_t(i)] || known[1][std::size_t(i)];
        }
        for (int round = 0; round < 5; ++round)
            for (int digit = 0; digit < NeuronCount; ++digit) {
                const Mask& shape = digit == 3 ? own3 : digit == 7 ? own7 : known[std::size_t(digit)];
                userDrawings.push_back({drawn(shape, random, 6), digit});
            }
    }
};

TEST(Adapt, learnsTheUsersShapes_crossValidatedAfterAboveBefore)
{
    Fixture f;
    const AdaptCheck check = crossValidate(f.neurons, f.userDrawings, 5, fixtureOptions());
    EXPECT_EQ(check.drawings, 50);
    EXPECT_LE(check.rightBefore, 41);  // the user's 3s and 7s are misread
    EXPECT_GE(check.rightAfter, 48);
}

TEST(Adapt, keepsTheShapesItKnew)
{
    Fixture f;
    adaptNeurons(f.neurons, f.userDrawings, fixtureOptions());
    EXPECT_EQ(countRight(f.neurons, f.userDrawings), 50);
    Lcg random(99);
    std::vector<Drawing> known;
    for (int digit = 0; digit < NeuronCount; ++digit)
        for (int k = 0; k < 3; ++k)
            known.push_back({drawn(f.known[std::size_t(digit)], random, 6), digit});
    EXPECT_EQ(countRight(f.neurons, known), 30);
}

TEST(Adapt, strongerPull_movesTheWeightsLess)
{
    auto distance = [](double pull) {
        Fixture f;
        NeuronBank adapted = f.neurons;
        AdaptOptions options = fixtureOptions();
        options.pull = pull;
        adaptNeurons(adapted, f.userDrawings, options);
        double sum = 0.0;
        for (int n = 0; n < NeuronCount; ++n)
            for (int i = 0; i < InputCount; ++i) {
                const double d = adapted[n].Weights[std::size_t(i)] - f.neurons[n].Weights[std::size_t(i)];
                sum += d * d;
            }
        return sum;
    };
    const double loose = distance(0.1), firm = distance(10.0);
    EXPECT_GT(loose, 0.0);
    EXPECT_LT(firm, loose / 4);
}

// With the known inputs the fit may move the weights wherever those inputs
// do not look: the user's shapes are learned as well, and the sums on what
// the neurons knew move far less than under the same pull alone.
TEST(Adapt, knownInputs_keepTheSumsOnThemWhileTheUsersShapesAreLearned)
{
    Fixture f;
    Lcg random(11);
    std::vector<TSamples> knownDrawings;
    for (int round = 0; round < 20; ++round)
        for (const Mask& shape : f.known)
            knownDrawings.push_back(drawn(shape, random, 6));
    const KnownInputs known = knownInputsOf(knownDrawings);

    auto adapted = [&](double keep) {
        NeuronBank neurons = f.neurons;
        AdaptOptions options = fixtureOptions();
        options.pull = 0.05;
        options.keep = keep;
        options.known = &known;
        adaptNeurons(neurons, f.userDrawings, options);
        return neurons;
    };
    auto meanSquaredChange = [&](const NeuronBank& neurons) {
        double sum = 0.0;
        for (const TSamples& cells : knownDrawings)
            for (int n = 0; n < NeuronCount; ++n) {
                double change = 0.0;
                for (int i = 0; i < InputCount; ++i)
                    change += (neurons[n].Weights[std::size_t(i)] - f.neurons[n].Weights[std::size_t(i)]) *
                              cells[std::size_t(i)];
                sum += change * change;
            }
        return sum / double(knownDrawings.size());
    };
    NeuronBank pulled = adapted(0.0), kept = adapted(5.0);
    EXPECT_EQ(countRight(pulled, f.userDrawings), 50);
    EXPECT_EQ(countRight(kept, f.userDrawings), 50);
    EXPECT_LT(meanSquaredChange(kept), meanSquaredChange(pulled) / 4);
}

// A user who draws their 3 as the neurons' own 8 asks for a change that
// turns the known 8s into 3s; one who draws it in cells no known shape has
// ink in asks for one that leaves the known shapes as they were. The guard
// bounds the first, and leaves the second bit for bit.
TEST(Adapt, guard_pullsBackAChangeThatWouldForget_leavesAHarmlessOneAsItIs)
{
    Fixture f;
    Lcg random(11);
    std::vector<TSamples> knownDrawings;
    std::vector<Drawing> known8s;
    for (int round = 0; round < 20; ++round)
        for (int digit = 0; digit < NeuronCount; ++digit) {
            knownDrawings.push_back(drawn(f.known[std::size_t(digit)], random, 6));
            if (digit == 8)
                known8s.push_back({knownDrawings.back(), 8});
        }
    const KnownInputs known = knownInputsOf(knownDrawings);
    Mask own3{};
    for (int i = 0, taken = 0; i < InputCount && taken < 30; i += 3) {
        bool unused = true;
        for (const Mask& shape : f.known)
            unused = unused && !shape[std::size_t(i)];
        own3[std::size_t(i)] = unused;
        taken += unused;
    }
    std::vector<Drawing> eightsAsThrees, ownThrees;
    for (int k = 0; k < 5; ++k) {
        eightsAsThrees.push_back({drawn(f.known[8], random, 6), 3});
        ownThrees.push_back({drawn(own3, random, 3), 3});
    }

    // Little keep, so that an unguarded fit forgets.
    auto adapted = [&](const std::vector<Drawing>& drawings, double guard) {
        NeuronBank neurons = f.neurons;
        AdaptOptions options = fixtureOptions();
        options.pull = 0.05;
        options.keep = 0.1;
        options.known = &known;
        options.guard = guard;
        adaptNeurons(neurons, drawings, options);
        return neurons;
    };
    const double bound = 0.05;

    NeuronBank forgot = adapted(eightsAsThrees, 0.0), guarded = adapted(eightsAsThrees, bound);
    EXPECT_GT(knownChange(f.neurons, forgot, known), 2 * bound);
    EXPECT_EQ(countRight(forgot, known8s), 0);
    const double moved = knownChange(f.neurons, guarded, known);
    EXPECT_LE(moved, bound * (1 + 1e-9));
    EXPECT_GT(moved, bound / 2); // held at the bound, not undone
    EXPECT_EQ(countRight(guarded, known8s), 20);

    NeuronBank free = adapted(ownThrees, 0.0), kept = adapted(ownThrees, bound);
    ASSERT_LT(knownChange(f.neurons, free, known), bound);
    EXPECT_EQ(countRight(kept, ownThrees), 5);
    for (int n = 0; n < NeuronCount; ++n)
        EXPECT_EQ(kept[n].Weights, free[n].Weights);
}

TEST(Adapt, sameDrawings_sameBits)
{
    Fixture a, b;
    adaptNeurons(a.neurons, a.userDrawings);
    adaptNeurons(b.neurons, b.userDrawings);
    for (int n = 0; n < NeuronCount; ++n)
        EXPECT_EQ(a.neurons[n].Weights, b.neurons[n].Weights);
}

// Noise with random labels can be learned by heart but not predicted: a
// figure that counted learned drawings would come out high.
TEST(Adapt, crossValidation_neverAnswersADrawingItLearned)
{
    Fixture f;
    Lcg random(3);
    std::vector<Drawing> noise;
    for (int k = 0; k < 50; ++k)
        noise.push_back({drawn(randomMask(random, 60), random, 0), random.below(NeuronCount)});
    AdaptOptions options = fixtureOptions();
    options.pull = 0.01;
    NeuronBank learned = f.neurons;
    adaptNeurons(learned, noise, options);
    ASSERT_GE(countRight(learned, noise), 45);
    EXPECT_LE(crossValidate(f.neurons, noise, 5, options).rightAfter, 15);
}

TEST(Adapt, badShape_throws)
{
    Fixture f;
    NeuronBank shortNeuron = f.neurons;
    shortNeuron[6].Weights.pop_back();
    EXPECT_THROW(adaptNeurons(shortNeuron, f.userDrawings), std::invalid_argument);
    std::vector<Drawing> bad = f.userDrawings;
    bad[4].digit = 10;
    EXPECT_THROW(adaptNeurons(f.neurons, bad), std::invalid_argument);
    EXPECT_THROW(crossValidate(f.neurons, f.userDrawings, 1), std::invalid_argument);
    KnownInputs wrongSize;
    wrongSize.moments.assign(10, 0.0);
    AdaptOptions options;
    options.known = &wrongSize;
    options.keep = 1.0;
    EXPECT_THROW(adaptNeurons(f.neurons, f.userDrawings, options), std::invalid_argument);
}

} // namespace
