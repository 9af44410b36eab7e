// Response: sample the tablet, let the ten neurons answer, pick the digit.

#include <benchmark/benchmark.h>

#include <algorithm>

#include "ratioreporter.h"
#include "reference.h"
#include "sampler.h"
#include "tablets.h"
#include "training.h"

namespace {

std::vector<TNeyron> bankWith(const std::vector<TFloats>& weights)
{
    std::vector<TNeyron> bank;
    for (const TFloats& w : weights) {
        bank.emplace_back(InputCount);
        bank.back().Weights = w;
    }
    return bank;
}

// As described for the window: a copied image, each cell copied into a
// buffer, ten left-to-right sums, and the best neuron found by computing all
// ten outputs a second time.
void straightforwardResponse(benchmark::State& state, const Tablet& tablet, const std::vector<TFloats>& weights)
{
    std::vector<TNeyron> bank = bankWith(weights);
    for (auto _ : state) {
        const TSamples samples = referenceSampleGrid(tablet.view());
        for (TNeyron& n : bank) {
            std::copy(samples.begin(), samples.end(), n.Inputs.begin());
            benchmark::DoNotOptimize(referenceCompute(n));
        }
        double best = -1.0;
        int result = -1;
        for (int n = 0; n < NeuronCount; ++n) {
            const double v = referenceCompute(bank[static_cast<std::size_t>(n)]);
            if (v > best) {
                best = v;
                result = n;
            }
        }
        benchmark::DoNotOptimize(result);
    }
}

// The outputs of the first pass are the ones the second would compute.
void fastResponse(benchmark::State& state, const Tablet& tablet, const std::vector<TFloats>& weights)
{
    std::vector<TNeyron> bank = bankWith(weights);
    for (auto _ : state) {
        const TSamples samples = SampleGrid(tablet.view());
        double outputs[NeuronCount];
        for (int n = 0; n < NeuronCount; ++n) {
            TNeyron& neuron = bank[static_cast<std::size_t>(n)];
            std::copy(samples.begin(), samples.end(), neuron.Inputs.begin());
            outputs[n] = neuron.Compute();
        }
        benchmark::DoNotOptimize(bestIndex(outputs, NeuronCount));
    }
}

void registerResponse(const std::string& name, const std::vector<TFloats>& weights)
{
    const Tablet tablet = drawnTablet();
    for (auto* b : registerCompared(
             name,
             [=](benchmark::State& s) { straightforwardResponse(s, tablet, weights); },
             [=](benchmark::State& s) { fastResponse(s, tablet, weights); }))
        b->Unit(benchmark::kMicrosecond);
}

} // namespace

void registerResponseBenchmarks()
{
    registerResponse("Response/newNetWeights", newNetWeights());
    registerResponse("Response/outputsInsideRange", midRangeWeights());
}
