#include "recognition.h"

#include "numberformat.h"

Recognition recognise(NeuronBank& bank, const TSamples& samples)
{
    Recognition result;
    result.answer = bank.respond(samples, [&result](int n, double output) {
        result.outputs[static_cast<std::size_t>(n)] = output;
    });
    return result;
}

std::vector<std::string> listLines(const Recognition& recognition, const std::string& decimalSeparator)
{
    std::vector<std::string> lines;
    for (int n = 0; n < NeuronCount; ++n)
        lines.push_back(outputLine(n, recognition.outputs[n], decimalSeparator));
    return lines;
}
