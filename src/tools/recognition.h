#pragma once
// What the window's Response shows for one drawing.

#include <array>
#include <string>
#include <vector>

#include "neuronbank.h"
#include "sampler.h"

struct Recognition {
    std::array<double, NeuronCount> outputs{};
    int answer = -1; // the digit appended to the answer line, or -1
};

// Gives every neuron the 400 values and computes it, then picks the answer
// as the window does (NeuronBank::respond). FloatError from Compute propagates.
Recognition recognise(NeuronBank& bank, const TSamples& samples);

// The ten lines of the window's output list, "<n> = <output>", with the
// given decimal separator.
std::vector<std::string> listLines(const Recognition& recognition, const std::string& decimalSeparator);
