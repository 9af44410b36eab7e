#include "recognition.h"

#include "numberformat.h"

std::vector<std::string> listLines(const Recognition& recognition, const std::string& decimalSeparator)
{
    std::vector<std::string> lines;
    for (int n = 0; n < NeuronCount; ++n)
        lines.push_back(outputLine(n, recognition.outputs[n], decimalSeparator));
    return lines;
}
