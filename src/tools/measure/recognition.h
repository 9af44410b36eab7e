#pragma once
// What the window's Response shows for one drawing: NeuronBank::respond's
// outputs and answer.

#include <array>
#include <string>
#include <vector>

#include "sampler.h"

struct Recognition {
    std::array<double, NeuronCount> outputs{};
    int answer = -1; // the digit appended to the answer line, or -1
};

// The ten lines of the window's output list, "<n> = <output>", with the
// given decimal separator.
std::vector<std::string> listLines(const Recognition& recognition, const std::string& decimalSeparator);
