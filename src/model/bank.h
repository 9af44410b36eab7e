#pragma once
// The ten neurons, one per digit, and what the program does with all ten at
// once: answer a drawing, start a new net, and keep them in weight files.

#include <array>
#include <functional>
#include <string>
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
    // The ten neurons in digit order, for code that works on any set of them.
    std::vector<TNeyron>& neurons() { return neurons_; }

    // Response: gives every neuron the samples and computes neurons 0 to 9
    // in turn, handing each output to shown as soon as it is known (so a
    // FloatError part way keeps what was shown), then returns bestIndex of
    // the ten outputs. shown must leave the neurons as they are.
    int respond(const TSamples& samples, const std::function<void(int digit, double output)>& shown = {});

    // Recomputes the ten neurons on their current inputs; bestIndex of them.
    int best();

    // New Net: RandomizeWeights on neurons 0 to 9 in turn, from the
    // process-wide generator as it stands.
    void newNet();

    // Loads neuron n from fileName(n) for every n. A file that fails leaves
    // its neuron with zero weights and is kept: save skips it until the
    // neuron changes. Returns the failures' messages; the others still load.
    std::vector<std::string> load(const std::function<std::string(int digit)>& fileName);

    // Saves neuron n to fileName(n) for every n but the kept files. Returns
    // the failures' messages; the others are still saved.
    std::vector<std::string> save(const std::function<std::string(int digit)>& fileName) const;

    // Neuron n was trained: its file no longer needs keeping.
    void changed(int digit) { keepFile_[static_cast<std::size_t>(digit)] = false; }

private:
    std::vector<TNeyron> neurons_;
    std::array<bool, NeuronCount> keepFile_{};
};

// Response on ten neurons in digit order, as NeuronBank::respond: each gets
// the samples and is computed in turn, its output handed to shown, then
// bestIndex of the ten. For code that holds its neurons in a vector of ten.
int respondWith(std::vector<TNeyron>& neurons, const TSamples& samples,
                const std::function<void(int digit, double output)>& shown = {});

// NeuronBank(): the bank of a first run.
inline NeuronBank zeroBank() { return NeuronBank(); }

// The bank right after start-up and New Net: the generator from state 0, and
// afterwards back where the caller had it.
NeuronBank newNetBank();
