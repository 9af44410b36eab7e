#include "bank.h"

#include <algorithm>
#include <exception>

#include "dotproduct.h"
#include "random.h"
#include "training.h"

NeuronBank::NeuronBank()
    : neurons_(NeuronCount, TNeyron(InputCount))
{
}

int respondWith(std::vector<TNeyron>& neurons, const TSamples& samples,
                const std::function<void(int, double)>& shown)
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
        const TFloats& weights = neurons[static_cast<std::size_t>(n)].Weights;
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
        TNeyron& neuron = neurons[static_cast<std::size_t>(n)];
        std::copy(samples.begin(), samples.end(), neuron.Inputs.begin());
        if (summed[static_cast<std::size_t>(n)])
            neuron.Output = neuronTanh(sums[static_cast<std::size_t>(n)]);
        else
            neuron.Compute();
        outputs[static_cast<std::size_t>(n)] = neuron.Output;
        if (shown)
            shown(n, outputs[static_cast<std::size_t>(n)]);
    }
    return bestIndex(outputs.data(), NeuronCount);
}

int NeuronBank::respond(const TSamples& samples, const std::function<void(int, double)>& shown)
{
    return respondWith(neurons_, samples, shown);
}

int NeuronBank::best()
{
    std::array<double, NeuronCount> outputs{};
    for (int n = 0; n < NeuronCount; ++n)
        outputs[static_cast<std::size_t>(n)] = (*this)[n].Compute();
    return bestIndex(outputs.data(), NeuronCount);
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
