#include "bank.h"

#include <algorithm>
#include <exception>

#include "random.h"

NeuronBank::NeuronBank()
    : neurons_(NeuronCount, TNeyron(InputCount))
{
}

int respondWith(std::vector<TNeyron>& neurons, const TSamples& samples,
                const std::function<void(int, double)>& shown)
{
    std::array<double, NeuronCount> outputs{};
    for (int n = 0; n < NeuronCount; ++n) {
        TNeyron& neuron = neurons[static_cast<std::size_t>(n)];
        std::copy(samples.begin(), samples.end(), neuron.Inputs.begin());
        outputs[static_cast<std::size_t>(n)] = neuron.Compute();
        if (shown)
            shown(n, outputs[static_cast<std::size_t>(n)]);
    }
    // The outputs just computed: computing the ten again on the same inputs
    // would give the same bits.
    return BestNeuron(outputs);
}

int NeuronBank::respond(const TSamples& samples, const std::function<void(int, double)>& shown)
{
    return respondWith(neurons_, samples, shown);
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

void NeuronBank::newNet()
{
    for (TNeyron& neuron : neurons_)
        neuron.RandomizeWeights();
    keepFile_.fill(false);
}

std::vector<std::string> NeuronBank::load(const std::function<std::string(int)>& fileName)
{
    std::vector<std::string> failures;
    for (int n = 0; n < NeuronCount; ++n) {
        TNeyron& neuron = (*this)[n];
        neuron = TNeyron(InputCount);
        keepFile_[static_cast<std::size_t>(n)] = false;
        try {
            neuron.LoadFromFile(fileName(n));
        } catch (const std::exception& error) {
            // Fresh zeros must not overwrite a file that may still hold good
            // weights, unless this neuron learns something.
            neuron = TNeyron(InputCount);
            keepFile_[static_cast<std::size_t>(n)] = true;
            failures.push_back(error.what());
        }
    }
    return failures;
}

std::vector<std::string> NeuronBank::save(const std::function<std::string(int)>& fileName) const
{
    std::vector<std::string> failures;
    for (int n = 0; n < NeuronCount; ++n) {
        if (keepFile_[static_cast<std::size_t>(n)])
            continue;
        try {
            (*this)[n].SaveToFile(fileName(n));
        } catch (const std::exception& error) {
            // One file that cannot be written must not cost the others.
            failures.push_back(error.what());
        }
    }
    return failures;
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
