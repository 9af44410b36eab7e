#include "dotproduct.h"

#include <cmath>

#include "vectorpath.h"

#if defined(__x86_64__) || defined(__i386__)
#define ORMIQUENT_HAS_AVX2_PATH 1
#endif

namespace {

// Sixteen partial sums hide the latency of the additions: a left-to-right
// sum waits for each addition to finish before starting the next.
constexpr std::size_t Lanes = 16;

// The fold order is fixed so that every vector path adds the same numbers in
// the same order and the results agree to the bit.
[[gnu::always_inline]] inline double foldLanes(double* lanes)
{
    for (std::size_t half = Lanes / 2; half > 0; half /= 2)
        for (std::size_t j = 0; j < half; ++j)
            lanes[j] += lanes[j + half];
    return lanes[0];
}

[[gnu::always_inline]] inline DotSums dotBody(const std::int32_t* inputs, const double* weights,
                                              std::size_t count)
{
    double sums[Lanes] = {};
    double magnitudes[Lanes] = {};
    std::size_t i = 0;
    for (; i + Lanes <= count; i += Lanes)
        for (std::size_t j = 0; j < Lanes; ++j) {
            const double term = static_cast<double>(inputs[i + j]) * weights[i + j];
            sums[j] += term;
            magnitudes[j] += std::fabs(term);
        }
    DotSums result{foldLanes(sums), foldLanes(magnitudes)};
    for (; i < count; ++i) {
        const double term = static_cast<double>(inputs[i]) * weights[i];
        result.sum += term;
        result.magnitude += std::fabs(term);
    }
    return result;
}

[[gnu::always_inline]] inline double learnAndDotBody(double* weights, const double* inputs,
                                                     double increment, std::size_t count)
{
    double sums[Lanes] = {};
    std::size_t i = 0;
    for (; i + Lanes <= count; i += Lanes)
        for (std::size_t j = 0; j < Lanes; ++j) {
            // The library is built without contraction: the product is
            // rounded before it is added, as the learning rule requires.
            const double w = weights[i + j] + increment * inputs[i + j];
            weights[i + j] = w;
            sums[j] += inputs[i + j] * w;
        }
    double sum = foldLanes(sums);
    for (; i < count; ++i) {
        const double w = weights[i] + increment * inputs[i];
        weights[i] = w;
        sum += inputs[i] * w;
    }
    return sum;
}

DotSums dotPlain(const std::int32_t* inputs, const double* weights, std::size_t count)
{
    return dotBody(inputs, weights, count);
}

double learnAndDotPlain(double* weights, const double* inputs, double increment, std::size_t count)
{
    return learnAndDotBody(weights, inputs, increment, count);
}

#ifdef ORMIQUENT_HAS_AVX2_PATH
// The same source compiled for 256-bit vectors; chosen at run time.
[[gnu::target("avx2")]] DotSums dotAvx2(const std::int32_t* inputs, const double* weights,
                                        std::size_t count)
{
    return dotBody(inputs, weights, count);
}

[[gnu::target("avx2")]] double learnAndDotAvx2(double* weights, const double* inputs,
                                               double increment, std::size_t count)
{
    return learnAndDotBody(weights, inputs, increment, count);
}
#endif

} // namespace

DotSums dotProduct(const std::int32_t* inputs, const double* weights, std::size_t count)
{
#ifdef ORMIQUENT_HAS_AVX2_PATH
    if (activeVectorPath() == VectorPath::Avx2)
        return dotAvx2(inputs, weights, count);
#endif
    return dotPlain(inputs, weights, count);
}

double learnAndDot(double* weights, const double* inputs, double increment, std::size_t count)
{
#ifdef ORMIQUENT_HAS_AVX2_PATH
    if (activeVectorPath() == VectorPath::Avx2)
        return learnAndDotAvx2(weights, inputs, increment, count);
#endif
    return learnAndDotPlain(weights, inputs, increment, count);
}
