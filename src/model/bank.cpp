#include "bank.h"

#include <algorithm>

#include "dotproduct.h"
#include "random.h"

NeuronBank::NeuronBank()
    : neurons_(NeuronCount, TNeyron(InputCount))
{
}

int NeuronBank::respond(const TSamples& samples, const std::function<void(int, double)>& shown)
{
    // The ten weighted sums first, to the bit Compute's: they change
    // nothing, the neurons share the inputs (converted to double once), and
    // with the sums known the ten tanh below overlap instead of each waiting
    // for its own sum.
    alignas(64) double inputs[InputCount];
    std::copy(samples.begin(), samples.end(), inputs);
    std::array<double, NeuronCount> sums{};
    std::array<bool, NeuronCount> summed{};
    for (int n = 0; n < NeuronCount; ++n) {
        const TFloats& weights = (*this)[n].Weights;
        if (weights.size() != InputCount)
            continue;
        const SumAndLargestTerm dot = sumAndLargestTerm(inputs, weights.data(), InputCount);
        sums[static_cast<std::size_t>(n)] = dot.sum;
        // Beyond this bound (huge, infinite or NaN weights) Compute decides,
        // with its error where there is one.
        summed[static_cast<std::size_t>(n)] = dot.anyOrderSafe(InputCount);
    }
    std::array<double, NeuronCount> outputs{};
    for (int n = 0; n < NeuronCount; ++n) {
        TNeyron& neuron = (*this)[n];
        std::copy(samples.begin(), samples.end(), neuron.Inputs.begin());
        if (summed[static_cast<std::size_t>(n)])
            neuron.Output = neuronTanh(sums[static_cast<std::size_t>(n)]);
        else
            neuron.Compute();
        outputs[static_cast<std::size_t>(n)] = neuron.Output;
        if (shown)
            shown(n, outputs[static_cast<std::size_t>(n)]);
    }
    // The outputs just computed: computing the ten again on the same inputs
    // would give the same bits.
    return BestNeuron(outputs);
}

void NeuronBank::newNet()
{
    for (TNeyron& neuron : neurons_)
        neuron.RandomizeWeights();
    keepFile_.fill(false);
}

int BestNeuron(const std::array<double, NeuronCount>& outputs)
{
    double best = -1.0;
    int result = -1;
    for (int n = 0; n < NeuronCount; ++n) {
        // Strictly greater: on equal outputs the lower digit wins.
        if (outputs[static_cast<std::size_t>(n)] > best) {
            best = outputs[static_cast<std::size_t>(n)];
            result = n;
        }
    }
    return result;
}

NeuronBank newNetBank()
{
    const LinearRandom saved = processRandom();
    processRandom().setState(0);
    NeuronBank bank;
    bank.newNet();
    processRandom() = saved;
    return bank;
}
