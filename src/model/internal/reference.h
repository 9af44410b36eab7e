#pragma once
// The straightforward forms of the fast loops: one left-to-right sum per
// Compute, every training repetition run in full, every grid cell copied into
// a buffer before it is counted. Tests compare the fast loops with these, and
// the benchmarks measure both in the same run.

#include <cstdint>

#include "sampler.h"
#include "training.h"
#include "uNeuro.h"

// Compute with a single running sum in index order; the same results and
// errors as TNeyron::Compute up to the last bits of the sum.
double referenceCompute(TNeyron& neuron);

// trainToward with every repetition in full: referenceCompute, Learn,
// referenceCompute rounded half to even, until it equals target. Its sums
// differ from Compute's in the last bits, and so may its weights and, rarely,
// its count from trainToward's, which follow Compute exactly.
TrainingRun referenceTrainToward(TNeyron& neuron, std::int32_t target,
                                 std::int64_t maxRepetitions = DefaultTrainingBound);

// SampleGrid by copying the image, then each cell into a cell-sized buffer,
// and counting the buffer's white pixels for CellValue. Same results as
// SampleGrid.
TSamples referenceSampleGrid(const BgrView& image);
