/*
 * Derives every total and accuracy from the confusion matrix alone by summing its rows or
 * diagonal, fills that matrix by answering each drawing, and formats it as text tables.
 */
#include "evaluation.h"

#include <algorithm>
#include <cstdio>

long Evaluation::total() const
{
    long sum = 0;
    for (int d = 0; d < NeuronCount; ++d)
        sum += countOf(d);
    return sum;
}

long Evaluation::correct() const
{
    long sum = 0;
    for (int d = 0; d < NeuronCount; ++d)
        sum += confusion[d][d];
    return sum;
}

long Evaluation::countOf(int digit) const
{
    long sum = 0;
    for (long cell : confusion[digit])
        sum += cell;
    return sum;
}

double Evaluation::accuracy() const
{
    // An empty evaluation gives 0 rather than a division by zero.
    return total() ? double(correct()) / double(total()) : 0.0;
}

double Evaluation::accuracyOf(int digit) const
{
    return countOf(digit) ? double(confusion[digit][digit]) / double(countOf(digit)) : 0.0;
}

Evaluation evaluate(NeuronBank& bank, const SampleSet& set)
{
    Evaluation result;
    for (std::size_t i = 0; i < set.size(); ++i) {
        const int answer = bank.respond(set.samples[i]);
        // An answer of -1 falls in column NeuronCount; each label must be 0..9, since it indexes
        // the row.
        ++result.confusion[set.labels[i]][answer < 0 ? NeuronCount : answer];
    }
    return result;
}

std::string evaluationTable(const Evaluation& e)
{
    std::string text;
    char line[256];
    std::snprintf(line, sizeof line, "Accuracy: %.2f %% (%ld of %ld)\n\n", 100.0 * e.accuracy(), e.correct(), e.total());
    text += line;
    text += "digit  drawings  correct  accuracy\n";
    for (int d = 0; d < NeuronCount; ++d) {
        std::snprintf(line, sizeof line, "%5d  %8ld  %7ld  %6.2f %%\n", d, e.countOf(d), e.confusion[d][d],
                      100.0 * e.accuracyOf(d));
        text += line;
    }
    text += "\nConfusion matrix (rows: digit drawn, columns: answer)\n      ";
    for (int a = 0; a < NeuronCount; ++a) {
        std::snprintf(line, sizeof line, "%6d", a);
        text += line;
    }
    // Heading for the extra column of -1 answers.
    text += "    -1\n";
    for (int d = 0; d < NeuronCount; ++d) {
        std::snprintf(line, sizeof line, "%5d ", d);
        text += line;
        for (long cell : e.confusion[d]) {
            std::snprintf(line, sizeof line, "%6ld", cell);
            text += line;
        }
        text += "\n";
    }
    return text;
}

std::string partsTable(const std::string& what, const std::vector<std::pair<std::string, Evaluation>>& parts)
{
    // The first column is as wide as the longest name or heading, so every line's numbers line up.
    std::size_t width = what.size();
    for (const auto& part : parts)
        width = std::max(width, part.first.size());
    const int column = int(width);
    std::string text;
    char line[256];
    // The star takes the width from column and the minus pads on the right.
    std::snprintf(line, sizeof line, "%-*s  drawings  correct  accuracy\n", column, what.c_str());
    text += line;
    for (const auto& [name, e] : parts) {
        std::snprintf(line, sizeof line, "%-*s  %8ld  %7ld  %6.2f %%\n", column, name.c_str(), e.total(), e.correct(),
                      100.0 * e.accuracy());
        text += line;
    }
    return text;
}
