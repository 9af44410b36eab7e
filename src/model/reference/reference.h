#pragma once
// The straightforward forms of the fast loops, written on the model's public
// headers: one left-to-right sum per Compute, every grid cell copied into a
// buffer before it is counted (every training repetition run in full is
// trainStepByStep). Tests compare the fast loops with these, and the
// benchmarks measure both in the same run.

#include "sampler.h"
#include "uNeuro.h"

// Compute with a single running sum in index order; the same results and
// errors as TNeyron::Compute up to the last bits of the sum.
double referenceCompute(TNeyron& neuron);

// SampleGrid by copying the image, then each cell into a cell-sized buffer,
// and counting the buffer's white pixels for CellValue. Same results as
// SampleGrid.
TSamples referenceSampleGrid(const BgrView& image);
