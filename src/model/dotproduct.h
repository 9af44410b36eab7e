#pragma once
// The neuron's inner loops: the weighted sum, and one learning step fused
// with the weighted sum that follows it. Both add in sixteen interleaved
// partial sums (element i goes to partial sum i mod 16, the partial sums are
// folded pairwise, any remainder is added last in index order), so they
// differ from a left-to-right sum only in the last bits, and give the same
// bits on every vector path.

#include <cstddef>
#include <cstdint>

struct DotSums {
    double sum = 0.0;       // sum of inputs[i] * weights[i]
    double magnitude = 0.0; // sum of |inputs[i] * weights[i]|; NaN or inf if any term is
};

// The weighted sum of count inputs and weights, and the sum of its terms'
// magnitudes (a bound on every partial sum in any order).
DotSums dotProduct(const std::int32_t* inputs, const double* weights, std::size_t count);

// dotProduct's sum alone, to the bit, without the magnitudes' cost. A
// non-finite weight or a partial sum beyond the double range makes it
// infinite or NaN.
double weightedSum(const std::int32_t* inputs, const double* weights, std::size_t count);

// One learning step, then the new weighted sum: for each i,
// weights[i] = weights[i] + increment * inputs[i] with the product rounded
// before the addition (never fused), exactly as TNeyron::Learn does; then
// returns the sum of inputs[i] * weights[i] over the new weights.
double learnAndDot(double* weights, const double* inputs, double increment, std::size_t count);
