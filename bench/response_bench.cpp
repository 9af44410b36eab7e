// Response: sample the tablet, let the ten neurons answer, pick the digit.

#include <benchmark/benchmark.h>

#include <algorithm>

#include "bank.h"
#include "ratioreporter.h"
#include "reference.h"
#include "sampler.h"
#include "tablets.h"

namespace {

NeuronBank bankWith(const std::vector<TFloats>& weights)
{
    NeuronBank bank;
    for (int n = 0; n < NeuronCount; ++n)
        bank[n].Weights = weights[static_cast<std::size_t>(n)];
    return bank;
}

// As described for the window: a copied image, each cell copied into a
// buffer, ten left-to-right sums, and the best neuron found by computing all
// ten outputs a second time.
void straightforwardResponse(benchmark::State& state, const Tablet& tablet, const std::vector<TFloats>& weights)
{
    NeuronBank bank = bankWith(weights);
    for (auto _ : state) {
        const TSamples samples = referenceSampleGrid(tablet.view());
        for (TNeyron& n : bank) {
            std::copy(samples.begin(), samples.end(), n.Inputs.begin());
            benchmark::DoNotOptimize(referenceCompute(n));
        }
        double best = -1.0;
        int result = -1;
        for (int n = 0; n < NeuronCount; ++n) {
            const double v = referenceCompute(bank[n]);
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
    NeuronBank bank = bankWith(weights);
    for (auto _ : state)
        benchmark::DoNotOptimize(bank.respond(SampleGrid(tablet.view())));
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
