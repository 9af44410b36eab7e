#pragma once
// The neuron's inner loops: the weighted sum, and one learning step fused
// with the weighted sum that follows it. Both add in sixteen interleaved
// partial sums (element i goes to partial sum i mod 16, the partial sums are
// folded pairwise, any remainder is added last in index order), so they
// differ from a left-to-right sum only in the last bits, and give the same
// bits on every vector path. For terms so large that some order of addition
// could overflow, the plain left-to-right sum decides.

#include <cmath>
#include <cstddef>
#include <cstdint>

// Up to this sum of the terms' magnitudes no partial sum, in any order of
// addition and with any rounding on the way, can leave the double range
// (about 1.8E308).
constexpr double LargestSafeMagnitude = 1E300;

struct DotSums {
    double sum = 0.0;       // sum of inputs[i] * weights[i]
    double magnitude = 0.0; // sum of |inputs[i] * weights[i]|; NaN or inf if any term is

    // No order of adding these terms can overflow (false for NaN or inf).
    bool anyOrderSafe() const { return magnitude <= LargestSafeMagnitude; }
};

// The weighted sum of count inputs and weights, and the sum of its terms'
// magnitudes (a bound on every partial sum in any order).
DotSums dotProduct(const std::int32_t* inputs, const double* weights, std::size_t count);

struct SumAndLargestTerm {
    double sum = 0.0;         // dotProduct's sum, to the bit
    double largestTerm = 0.0; // the largest |inputs[i] * weights[i]|; only meaningful if sum is finite

    // What DotSums::anyOrderSafe would say, or false where this bound is
    // too coarse to tell (the caller then takes dotProduct). A finite sum
    // means every term is finite; count * largestTerm, with room for the
    // rounding of any sum of count terms, bounds their magnitudes' sum.
    bool anyOrderSafe(std::size_t count) const
    {
        return std::isfinite(sum) && largestTerm * static_cast<double>(count) <= LargestSafeMagnitude / 2;
    }
};

// dotProduct for inputs already converted to double, with the largest term
// in place of the sum of magnitudes: one comparison a term instead of one
// more addition, and no conversion, where many neurons share the inputs.
SumAndLargestTerm sumAndLargestTerm(const double* inputs, const double* weights, std::size_t count);

// The weighted sum as one running sum in index order. Throws FloatError at
// the first fault in that order: a weight that is infinite or NaN ("Invalid
// floating point operation"), or a term or running sum beyond the double
// range ("Floating point overflow").
double leftToRightSum(const std::int32_t* inputs, const double* weights, std::size_t count);

// The sum Compute takes: dot.sum where any order is safe; beyond, where some
// order could overflow, the order the terms are written in decides whether
// it is an error and gives the sum (leftToRightSum).
double neuronSum(const DotSums& dot, const std::int32_t* inputs, const double* weights, std::size_t count);

// One learning step, then the new weighted sum: for each i,
// weights[i] = weights[i] + increment * inputs[i] with the product rounded
// before the addition (never fused), exactly as TNeyron::Learn does; then
// returns the sum of inputs[i] * weights[i] over the new weights.
double learnAndDot(double* weights, const double* inputs, double increment, std::size_t count);

// learnAndDot on the vector path in use at the call, for loops that take
// many steps: they then choose the path once.
using LearnAndDotKernel = double (*)(double* weights, const double* inputs, double increment, std::size_t count);
LearnAndDotKernel learnAndDotKernel();
