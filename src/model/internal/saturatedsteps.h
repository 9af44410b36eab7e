#pragma once
// Training while the output is pinned at the wrong end. Far beyond a sum of
// about 19 the output is exactly +1 or -1, so every learning step toward the
// other end adds the same amount to each weight, and runs of such steps can be
// taken at once without changing a single bit of the weights.

#include <cstdint>

#include "uNeuro.h"

// What one learning step toward target (+1 or -1) adds to each weight while
// the output is exactly -target: (LearningRate * 2 * target) * Inputs[i],
// rounded as TNeyron::Learn rounds it.
TFloats saturatedSteps(const TNeyron& neuron, std::int32_t target);

// How many training repetitions toward target, at most limit, certainly keep
// the output at exactly -target all the way, whichever order the weighted sums
// are added in; 0 when the output is not pinned at -target or the weights are
// too large to bound the sums. steps comes from saturatedSteps.
std::int64_t saturatedRepetitions(const TNeyron& neuron, std::int32_t target,
                                  const TFloats& steps, std::int64_t limit);

// Applies repetitions learning steps of steps to the weights, to the bit as
// that many calls of Learn would.
void takeSaturatedRepetitions(TNeyron& neuron, const TFloats& steps, std::int64_t repetitions);
