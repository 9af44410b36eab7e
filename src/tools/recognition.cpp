#include "recognition.h"

#include "numberformat.h"
#include "training.h"

Recognition recognise(NeuronBank& bank, const TSamples& samples)
{
    Recognition result;
    for (int n = 0; n < NeuronCount; ++n) {
        std::copy(samples.begin(), samples.end(), bank[n].Inputs.begin());
        result.outputs[n] = bank[n].Compute();
    }
    result.answer = bestIndex(result.outputs.data(), NeuronCount);
    return result;
}

std::vector<std::string> listLines(const Recognition& recognition, const std::string& decimalSeparator)
{
    std::vector<std::string> lines;
    for (int n = 0; n < NeuronCount; ++n)
        lines.push_back(outputLine(n, recognition.outputs[n], decimalSeparator));
    return lines;
}
