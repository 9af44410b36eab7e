#pragma once
// Multinomial logistic regression on the 400 cell values, fitted into the
// neurons' weights. The window only compares the ten outputs, and tanh keeps
// their order, so any ten linear scores without a bias serve it.

#include <cstdint>

#include "neuronbank.h"
#include "sampleset.h"

struct LogisticOptions {
    int passes = 30;             // passes over the whole set
    std::uint64_t seed = 1;      // order of the drawings in each pass
    double l2 = 1e-4;            // penalty on the squared weights, per drawing
    double learningRate = 0.01;  // first step size of the optimiser
    int batchSize = 100;
    // After the fit every weight is scaled so the largest weighted sum on the
    // set has this size: well inside the range where tanh keeps distinct
    // outputs (beyond about 19 it gives exactly 1 and the lowest digit wins).
    double largestSum = 6.0;
};

struct LogisticReport {
    double finalLoss = 0.0;     // mean cross-entropy plus penalty, last pass
    double trainingAccuracy = 0.0;
};

// Fits bank in place, starting from its weights; the same bank, set and
// options give the same bits.
LogisticReport trainLogistic(NeuronBank& bank, const SampleSet& set, const LogisticOptions& options);
