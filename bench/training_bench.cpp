// Training: one repetition, and whole MustBeOne runs.

#include <benchmark/benchmark.h>

#include "ratioreporter.h"
#include "reference.h"
#include "sampler.h"
#include "tablets.h"
#include "training.h"

namespace {

using Trainer = TrainingRun (*)(TNeyron&, std::int32_t, std::int64_t);

// Trains a fresh copy of start toward target on every iteration.
void trainRuns(benchmark::State& state, Trainer train, const TNeyron& start, std::int32_t target,
               std::int64_t bound)
{
    TNeyron neuron = start;
    TrainingRun run;
    for (auto _ : state) {
        neuron.Weights = start.Weights;
        neuron.Output = start.Output;
        run = train(neuron, target, bound);
        benchmark::DoNotOptimize(neuron.Weights.data());
    }
    state.counters["repetitions"] = static_cast<double>(run.repetitions);
    state.counters["per_repetition"] = benchmark::Counter(
        static_cast<double>(run.repetitions) * static_cast<double>(state.iterations()),
        benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

// Every repetition in full, each sum added left to right.
TrainingRun trainStraightforward(TNeyron& neuron, std::int32_t target, std::int64_t bound)
{
    return trainStepByStep(neuron, target, bound, referenceCompute);
}

void registerTraining(const std::string& name, const TNeyron& start, std::int32_t target, std::int64_t bound,
                      benchmark::TimeUnit unit)
{
    for (auto* b : registerCompared(
             name,
             [=](benchmark::State& s) { trainRuns(s, trainStraightforward, start, target, bound); },
             [=](benchmark::State& s) { trainRuns(s, trainToward, start, target, bound); }))
        b->Unit(unit);
}

TNeyron neuronOn(const TInts& inputs, const TFloats& weights)
{
    TNeyron n(InputCount);
    n.Inputs = inputs;
    n.Weights = weights;
    return n;
}

TInts inputsOf(const Tablet& tablet)
{
    const TSamples samples = SampleGrid(tablet.view());
    return TInts(samples.begin(), samples.end());
}

} // namespace

void registerTrainingBenchmarks()
{
    // 1000 repetitions with the output inside (-1, 1) all the way: inputs of
    // 1 move the sum by only 4E-5 per step, so the target stays far off and
    // nothing can be skipped.
    TNeyron slowLearner = neuronOn(TInts(InputCount, 1), TFloats(InputCount, -0.5 / InputCount));
    registerTraining("Repetitions1000", slowLearner, 1, 1000, benchmark::kMicrosecond);

    const TFloats digitZero = newNetWeights()[0];
    registerTraining("MustBeOne/newNetBlankTablet", neuronOn(TInts(InputCount, 10), digitZero), 1,
                     DefaultTrainingBound, benchmark::kMillisecond);
    registerTraining("MustBeOne/newNetMostlyInkedTablet", neuronOn(inputsOf(mostlyInkedTablet()), digitZero), 1,
                     DefaultTrainingBound, benchmark::kMillisecond);
    registerTraining("MustBeOne/zeroWeightsDrawnTablet", neuronOn(inputsOf(drawnTablet()), TFloats(InputCount, 0.0)),
                     1, DefaultTrainingBound, benchmark::kMillisecond);
}
