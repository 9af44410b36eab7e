#include "saturatedsteps.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "dotproduct.h"
#include "repeatedadd.h"

namespace {

// tanh rounds to exactly +-1 beyond a sum of about 19.06; stopping well short
// of that leaves room for any tanh that is off by an ulp or two.
constexpr double PinnedSum = 24.0;

constexpr double Epsilon = std::numeric_limits<double>::epsilon() / 2; // 2^-53

} // namespace

std::vector<double> saturatedSteps(const NeuronState& neuron, std::int32_t target, double learningRate)
{
    const double d = static_cast<double>(target) - static_cast<double>(-target);
    const double increment = learningRate * d;
    std::vector<double> steps(neuron.count);
    for (std::size_t i = 0; i < steps.size(); ++i)
        steps[i] = increment * static_cast<double>(neuron.inputs[i]);
    return steps;
}

std::int64_t saturatedRepetitions(const NeuronState& neuron, std::int32_t target,
                                  const std::vector<double>& steps, std::int64_t limit)
{
    if (limit <= 0 || neuron.output != static_cast<double>(-target))
        return 0;
    const std::size_t count = neuron.count;
    const DotSums dot = dotProduct(neuron.inputs, neuron.weights, count);
    // Too large to bound the sums: some order of addition could overflow.
    if (!dot.anyOrderSafe())
        return 0;

    // Any order of adding n terms is within (n * 2^-53) * magnitude of the
    // exact sum. While the sum moves toward the target its magnitude can at
    // most double, so this bound covers our sum now and any sum on the way.
    const double rounding = 4.0 * static_cast<double>(count) * Epsilon * dot.magnitude;
    const double margin = (-static_cast<double>(target) * dot.sum - PinnedSum - rounding) * (1.0 - 1E-12);
    if (!(margin > 0.0))
        return 0;

    // Each step moves the exact sum toward the target. Weight i moves by its
    // step plus the rounding of the addition, at most 2^-53 * |w + step|.
    double rate = 0.0;
    for (std::size_t i = 0; i < count; ++i)
        rate += std::fabs(steps[i] * neuron.inputs[i]);
    if (!(rate > 0.0))
        return 0;
    // No more than this many steps can fit in the margin, which bounds how
    // far each weight can travel and so how large its rounding can become.
    const double mostSteps = margin / rate;
    double fastest = 0.0;
    for (std::size_t i = 0; i < count; ++i) {
        const double step = std::fabs(steps[i]);
        const double farthest = std::fabs(neuron.weights[i]) + 2.0 * mostSteps * step;
        fastest += std::fabs(static_cast<double>(neuron.inputs[i]))
                   * (step * (1.0 + 2.0 * Epsilon) + Epsilon * farthest + std::numeric_limits<double>::min());
    }
    fastest *= 1.0 + 1E-12;
    const double repetitions = std::floor(std::min(margin / fastest, mostSteps));
    if (!(repetitions >= 1.0))
        return 0;
    return repetitions >= static_cast<double>(limit) ? limit : static_cast<std::int64_t>(repetitions);
}

void takeSaturatedRepetitions(const NeuronState& neuron, const std::vector<double>& steps,
                              std::int64_t repetitions)
{
    for (std::size_t i = 0; i < steps.size(); ++i)
        neuron.weights[i] = repeatedAdd(neuron.weights[i], steps[i], repetitions);
}
