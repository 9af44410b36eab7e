#pragma once
// Training while the output is pinned at the wrong end. Far beyond a sum of
// about 19 the output is exactly +1 or -1, so every learning step toward the
// other end adds the same amount to each weight, and runs of such steps can be
// taken at once without changing a single bit of the weights.

#include <cstddef>
#include <cstdint>
#include <vector>

// A neuron's count inputs and weights and its last output, as training
// holds them.
struct NeuronState {
    const std::int32_t* inputs;
    double* weights;
    std::size_t count;
    double output;
};

// What one learning step toward target (+1 or -1) at learningRate adds to
// each weight while the output is exactly -target:
// (learningRate * 2 * target) * inputs[i], rounded as a learning step
// rounds it.
std::vector<double> saturatedSteps(const NeuronState& neuron, std::int32_t target, double learningRate);

// How many training repetitions toward target, at most limit, certainly keep
// the output at exactly -target all the way, whichever order the weighted sums
// are added in; 0 when the output is not pinned at -target or the weights are
// too large to bound the sums. steps comes from saturatedSteps.
std::int64_t saturatedRepetitions(const NeuronState& neuron, std::int32_t target,
                                  const std::vector<double>& steps, std::int64_t limit);

// Applies repetitions learning steps of steps to the weights, to the bit as
// that many learning steps would.
void takeSaturatedRepetitions(const NeuronState& neuron, const std::vector<double>& steps,
                              std::int64_t repetitions);
