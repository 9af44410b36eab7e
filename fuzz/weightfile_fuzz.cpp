// Weight-file bytes as the program reads them: decoded, loaded into a neuron
// and computed on a few inputs. A FileError or FloatError is a fine answer;
// a crash, a sanitizer report, any other exception, or a check below that
// fails is a finding.

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

#include "errors.h"
#include "fuzzcheck.h"
#include "uNeuro.h"
#include "vectorpath.h"
#include "weightfile.h"

namespace {

// Inputs the tablet gives (0..10 per cell) and a few it never does.
std::vector<TInts> inputSets(std::size_t count)
{
    std::vector<TInts> sets(5, TInts(count));
    for (std::size_t i = 0; i < count; ++i) {
        sets[0][i] = 0;
        sets[1][i] = 10;
        sets[2][i] = static_cast<std::int32_t>(i % 11);
        sets[3][i] = i % 2 == 0 ? 10 : 0;
        sets[4][i] = i % 3 == 0 ? INT32_MIN : INT32_MAX;
    }
    return sets;
}

struct Outcome {
    bool failed = false;
    double value = 0.0;
};

bool sameBits(double a, double b)
{
    return std::memcmp(&a, &b, sizeof a) == 0;
}

Outcome computeOn(VectorPath path, TNeyron& neuron)
{
    selectVectorPath(path);
    // Not an output Compute can give, so a failed Compute that touched it shows.
    neuron.Output = 2.5;
    try {
        const double value = neuron.Compute();
        FUZZ_CHECK(value >= -1.0 && value <= 1.0, "output %a on %s", value, vectorPathName(path));
        FUZZ_CHECK(sameBits(value, neuron.Output), "Compute returned %a but stored %a", value, neuron.Output);
        return {false, value};
    } catch (const FloatError&) {
        FUZZ_CHECK(neuron.Output == 2.5, "a failed Compute changed Output to %a", neuron.Output);
        return {true, 0.0};
    }
}

void loadAndCompute(const Bytes& bytes, std::size_t count)
{
    WeightImage image;
    try {
        image = decodeWeights(bytes, count, "fuzz.hlt");
    } catch (const FileError&) {
        FUZZ_CHECK(bytes.size() < 4 || (bytes.size() - 4) / 8 != count,
                   "a file of %zu bytes refused for %zu weights", bytes.size(), count);
        return;
    }
    FUZZ_CHECK(image.weights.size() == count, "%zu weights decoded, %zu expected", image.weights.size(), count);

    // Encoding what was decoded gives the bytes back, NaN payloads included;
    // whatever follows the last whole weight is not part of the image.
    const Bytes again = encodeWeights(image.header, image.weights);
    FUZZ_CHECK(again.size() == 4 + 8 * count && std::equal(again.begin(), again.end(), bytes.begin()),
               "encode(decode(bytes)) differs from bytes");

    TNeyron neuron(static_cast<std::int32_t>(count));
    neuron.Header = image.header;
    neuron.Weights = image.weights;
    for (const TInts& inputs : inputSets(count)) {
        neuron.Inputs = inputs;
        const Outcome plain = computeOn(VectorPath::Plain, neuron);
        if (!vectorPathSupported(VectorPath::Avx2))
            continue;
        const Outcome wide = computeOn(VectorPath::Avx2, neuron);
        FUZZ_CHECK(plain.failed == wide.failed && sameBits(plain.value, wide.value),
                   "plain: %s %a, avx2: %s %a", plain.failed ? "error" : "output", plain.value,
                   wide.failed ? "error" : "output", wide.value);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const Bytes bytes(data, data + size);
    // The program's neurons have 400 weights: most inputs are refused here.
    loadAndCompute(bytes, InputCount);
    // A neuron as long as the file, so that every input reaches Compute.
    if (size >= 4)
        loadAndCompute(bytes, (size - 4) / 8);
    return 0;
}
