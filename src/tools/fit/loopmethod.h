#pragma once
// The window's own training command run over a whole set: for each drawing,
// MustBeOne on the neuron of its digit and MustBeNotOne on the other nine.

#include <cstdint>

#include "bank.h"
#include "sampleset.h"
#include "training.h"

struct LoopOptions {
    int passes = 1;
    std::uint64_t seed = 1;                        // order of the drawings in each pass
    std::int64_t bound = DefaultTrainingBound;     // repetitions per command at most
};

struct LoopReport {
    std::int64_t commands = 0;      // training commands run
    std::int64_t repetitions = 0;   // Compute, Learn, Compute rounds in all
    std::int64_t skippedNoInput = 0; // commands on a fully inked tablet
    std::int64_t boundReached = 0;   // commands stopped by the bound
};

// Trains bank in place; the same bank, set and options give the same bits.
// FloatError from Compute propagates.
LoopReport trainLoop(NeuronBank& bank, const SampleSet& set, const LoopOptions& options);
