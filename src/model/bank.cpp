#include "bank.h"

#include <algorithm>

#include "random.h"

NeuronBank::NeuronBank()
    : neurons_(NeuronCount, TNeyron(InputCount))
{
}

int NeuronBank::respond(const TSamples& samples, const std::function<void(int, double)>& shown)
{
    std::array<double, NeuronCount> outputs{};
    for (int n = 0; n < NeuronCount; ++n) {
        TNeyron& neuron = (*this)[n];
        std::copy(samples.begin(), samples.end(), neuron.Inputs.begin());
        outputs[static_cast<std::size_t>(n)] = neuron.Compute();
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
