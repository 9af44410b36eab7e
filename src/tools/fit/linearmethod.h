#pragma once
// Linear scores on the 400 cell values fitted into the neurons' weights. The
// window only compares the ten outputs, and tanh keeps their order, so any
// ten linear scores without a bias serve it.

#include <cstdint>

#include "bank.h"
#include "sampleset.h"

enum class LinearLoss {
    Logistic, // multinomial logistic regression (softmax cross-entropy)
    Hinge,    // multiclass hinge: the digit's score ahead of the best other by a margin of 1
};

struct LinearOptions {
    LinearLoss loss = LinearLoss::Hinge;
    int passes = 30;             // passes over the whole set
    std::uint64_t seed = 1;      // order of the drawings in each pass
    double l2 = 1e-3;            // penalty on the squared weights, per drawing
    double learningRate = 0.01;  // first step size of the optimiser
    int batchSize = 100;
    // The weights written are the mean of the weights after every step of
    // this last share of the passes (0: the last step's weights).
    double averagedShare = 0.5;
    // After the fit every weight is scaled so the largest weighted sum on the
    // set has this size: well inside the range where tanh keeps distinct
    // outputs (beyond about 19 it gives exactly 1 and the lowest digit wins).
    double largestSum = 6.0;
};

struct LinearReport {
    double finalLoss = 0.0;     // mean loss plus penalty, last pass
    double trainingAccuracy = 0.0; // of the weights written
};

// Fits bank in place, starting from its weights; the same bank, set and
// options give the same bits.
LinearReport trainLinear(NeuronBank& bank, const SampleSet& set, const LinearOptions& options);
