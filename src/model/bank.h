#pragma once
// The ten neurons, one per digit, and what the program does with all ten at
// once: answer a drawing and start a new net. WeightFolder keeps them in
// weight files.

#include <array>
#include <functional>
#include <vector>

#include "sampler.h"
#include "uNeuro.h"

class NeuronBank {
public:
    // Ten neurons of InputCount zero weights: what a first run starts with.
    NeuronBank();

    TNeyron& operator[](int digit) { return neurons_[static_cast<std::size_t>(digit)]; }
    const TNeyron& operator[](int digit) const { return neurons_[static_cast<std::size_t>(digit)]; }
    TNeyron* begin() { return neurons_.data(); }
    TNeyron* end() { return neurons_.data() + neurons_.size(); }
    const TNeyron* begin() const { return neurons_.data(); }
    const TNeyron* end() const { return neurons_.data() + neurons_.size(); }

    // Response: gives every neuron the samples and computes neurons 0 to 9
    // in turn, handing each output to shown as soon as it is known (so a
    // FloatError part way keeps what was shown), then returns BestNeuron of
    // the ten outputs. shown must leave the neurons as they are.
    int respond(const TSamples& samples, const std::function<void(int digit, double output)>& shown = {});

    // New Net: RandomizeWeights on neurons 0 to 9 in turn, from the
    // process-wide generator as it stands.
    void newNet();

    // True while neuron n holds zeros in place of a weight file that failed
    // to load: saving must leave that file as it is until the neuron learns
    // something (changed or newNet). WeightFolder::load sets it.
    bool keepsFile(int digit) const { return keepFile_[static_cast<std::size_t>(digit)]; }
    void keepFile(int digit) { keepFile_[static_cast<std::size_t>(digit)] = true; }

    // Neuron n was trained: its file no longer needs keeping.
    void changed(int digit) { keepFile_[static_cast<std::size_t>(digit)] = false; }

private:
    std::vector<TNeyron> neurons_;
    std::array<bool, NeuronCount> keepFile_{};
};

// The winning digit of ten outputs in digit order: the first output strictly
// greater than all before it and than -1.0, so on equal outputs the lower
// digit wins; -1 if every output is -1.0.
int BestNeuron(const std::array<double, NeuronCount>& outputs);

// The bank right after start-up and New Net: the generator from state 0, and
// afterwards back where the caller had it.
NeuronBank newNetBank();
