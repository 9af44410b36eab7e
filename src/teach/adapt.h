#pragma once
// Teaching the ten neurons one user's handwriting from a few drawings, on the
// user's own machine, without the data they were trained on: a bias-free
// linear fit of the drawings (each drawing's digit must score a margin above
// its strongest rival, squared hinge) with a penalty on moving away from the
// starting weights, so what the neurons knew is kept: the squared distance,
// and with the known inputs the mean squared change of the sums on them,
// which lets the weights move freely where those inputs do not look.

#include <vector>

#include "bank.h"
#include "knowninputs.h"
#include "sampler.h"

// One of the user's drawings: its 400 cell values and the digit it shows.
struct Drawing {
    TSamples cells{};
    int digit = 0; // 0..9
};

struct AdaptOptions {
    double margin = 2.0; // lead of the digit's weighted sum over its strongest rival's
    double pull = 10.0;  // weight of the squared distance from the starting weights
    int steps = 400;     // steps of the optimiser; the fit is the same bits every time
    int shift = 1;       // also learn each drawing moved up to this many cells each way (0: as drawn)
    // Weight of the mean squared change of the sums on known->moments' inputs
    // (none without known): keeps the answers to what the neurons knew
    // rather than the weights themselves.
    double keep = 0.0;
    const KnownInputs* known = nullptr;
    // The most the fit may move the sums on the known inputs: a bound on
    // knownChange (0: none; needs known). A fit that moves them further is
    // made again with keep raised, up to guardRefits times, and what is
    // still too far is pulled back toward the starting weights.
    double guard = 0.0;
    int guardRefits = 4;
};

// How far the change from `from` to `to` moves the weighted sums on known's
// inputs: the root mean square over the inputs and the ten neurons, in the
// units of margin. Throws std::invalid_argument for moments other than
// 400 x 400.
double knownChange(const NeuronBank& from, const NeuronBank& to, const KnownInputs& known);

// The settings measured best on writers the shipped weights never saw: with
// their known inputs the answers are kept and the weights are free where
// those inputs do not look, and no hand moves their sums by more than the
// guard, however far from the guide it draws; without them (null or none)
// pull 10 alone.
constexpr double keepWithKnownInputs = 11.0;
constexpr double pullWithKnownInputs = 1.0;
constexpr double guardWithKnownInputs = 0.07;
AdaptOptions adaptOptionsFor(const KnownInputs* known);

// Fits the weights of the ten neurons in place, starting from and pulled
// toward what they are. No drawing leaves them as they are. Throws
// std::invalid_argument for a neuron with other than 400 weights or a digit
// outside 0..9.
void adaptNeurons(NeuronBank& bank, const std::vector<Drawing>& drawings, const AdaptOptions& options = {});

// How many of drawings Response answers with their own digit. FloatError
// from Compute propagates.
int countRight(NeuronBank& bank, const std::vector<Drawing>& drawings);

struct AdaptCheck {
    int drawings = 0;
    int rightBefore = 0; // the starting weights on every drawing
    int rightAfter = 0;  // each drawing answered by weights adapted without it
};

// Before and after on drawings, never counting a drawing the weights were
// adapted on: the drawings of each digit are dealt in turn into `folds`
// parts (2 or more); each part is answered by the starting weights adapted
// on the other parts.
AdaptCheck crossValidate(const NeuronBank& bank, const std::vector<Drawing>& drawings, int folds = 5,
                         const AdaptOptions& options = {});
