#pragma once
// The training command: repeat Compute, Learn(target), Compute until the
// output rounded to the nearest integer (halves to even) equals target.

#include <cstdint>

#include "uNeuro.h"

// Enough for the slowest runs seen from New Net weights (hundreds of
// thousands of repetitions) with a wide margin; a run that needs more has
// weights that swallow every step.
constexpr std::int64_t DefaultTrainingBound = 20'000'000;

struct TrainingRun {
    enum class Status { Reached, NoInput, BoundReached };
    Status status = Status::Reached;
    std::int64_t repetitions = 0;
};

// Trains neuron toward target (+1 or -1) on its current Inputs. With every
// input 0 a step cannot move the output, so nothing is done (NoInput). After
// maxRepetitions repetitions without reaching target the run stops and keeps
// what it learned (BoundReached). Repetitions, weights and Output are those
// of trainStepByStep, to the bit. FloatError from Compute propagates,
// leaving weights and Output as that loop leaves them when it fails.
TrainingRun trainToward(TNeyron& neuron, std::int32_t target,
                        std::int64_t maxRepetitions = DefaultTrainingBound);

// How a repetition of trainStepByStep takes the output.
using ComputeOutput = double (*)(TNeyron& neuron);

// The training command as written, one repetition at a time: compute,
// Learn(target), compute, until reachesTarget; with trainToward's refusal of
// all-zero inputs and its bound. With Compute it is trainToward, only
// slower: trainToward runs it for weights so large that Compute adds them
// left to right, and tests hold the fast loop to it. The benchmarks also
// time it with a plain left-to-right compute.
TrainingRun trainStepByStep(TNeyron& neuron, std::int32_t target,
                            std::int64_t maxRepetitions = DefaultTrainingBound,
                            ComputeOutput compute = [](TNeyron& n) { return n.Compute(); });

// True when trainToward would run its fast loop on neuron as it stands,
// false when it runs trainStepByStep.
bool trainsFast(const TNeyron& neuron);

// The stop rule: output rounded to the nearest integer, halves to even,
// equals target.
bool reachesTarget(double output, std::int32_t target);
