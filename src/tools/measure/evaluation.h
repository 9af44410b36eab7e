#pragma once
// How well a bank of neurons answers a labelled set.

#include <array>
#include <string>
#include <utility>
#include <vector>

#include "bank.h"
#include "sampleset.h"

struct Evaluation {
    // confusion[true digit][answer]; column 10 counts the answer -1 (every
    // output exactly -1).
    std::array<std::array<long, NeuronCount + 1>, NeuronCount> confusion{};

    long total() const;
    long correct() const;
    long countOf(int digit) const;
    double accuracy() const;              // 0..1; 0 for an empty set
    double accuracyOf(int digit) const;   // 0..1; 0 for a digit with no drawing
};

// Answers every drawing of set as the window's Response would.
Evaluation evaluate(NeuronBank& bank, const SampleSet& set);

// The accuracy, the per-digit accuracy and the confusion matrix as a text
// table with fixed columns.
std::string evaluationTable(const Evaluation& evaluation);

// One line per named part ("guide  1499  1413  94.26 %") under a heading
// whose first column is called what.
std::string partsTable(const std::string& what, const std::vector<std::pair<std::string, Evaluation>>& parts);
