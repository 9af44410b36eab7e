#include "dotproduct.h"

#include <cmath>
#include <cstdint>
#include <cstring>

#include "vectorpath.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#if defined(__x86_64__) || defined(__i386__)
#define ORMIQUENT_HAS_AVX2_PATH 1
#endif

namespace {

// Sixteen partial sums hide the latency of the additions: a left-to-right
// sum waits for each addition to finish before starting the next. Element i
// goes to partial sum i mod 16, kept in vectors of the path's width (eight
// of two doubles, or four of four); either way the same numbers are added
// in the same order.
constexpr std::size_t Lanes = 16;

template <std::size_t Width>
struct Vectors;

template <>
struct Vectors<2> {
    typedef double Doubles __attribute__((vector_size(16)));
    typedef std::int32_t Ints __attribute__((vector_size(8)));
    typedef std::int64_t Bits __attribute__((vector_size(16)));
};

template <>
struct Vectors<4> {
    typedef double Doubles __attribute__((vector_size(32)));
    typedef std::int32_t Ints __attribute__((vector_size(16)));
    typedef std::int64_t Bits __attribute__((vector_size(32)));
};

// Four or two inputs as doubles. The compiler widens two 32-bit integers
// one at a time; the SSE2 instruction does both at once.
// (Written through a reference: returning a 256-bit vector from code built
// for the plain path would change the calling convention.)
template <std::size_t Width>
[[gnu::always_inline]] inline void loadInputs(const std::int32_t* inputs, typename Vectors<Width>::Doubles& out)
{
    typename Vectors<Width>::Ints x;
    std::memcpy(&x, inputs, sizeof x);
    out = __builtin_convertvector(x, typename Vectors<Width>::Doubles);
}

#if defined(__SSE2__)
template <>
[[gnu::always_inline]] inline void loadInputs<2>(const std::int32_t* inputs, Vectors<2>::Doubles& out)
{
    out = _mm_cvtepi32_pd(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(inputs)));
}
#endif

// Folds partial sums pairwise, lane j with lane j + half for half = 8, 4, 2,
// 1: the order is fixed so that every path gives the same bits.
template <std::size_t Width, typename Doubles>
[[gnu::always_inline]] inline double foldLanes(Doubles* groups)
{
    constexpr std::size_t Groups = Lanes / Width;
    for (std::size_t half = Groups / 2; half > 0; half /= 2)
        for (std::size_t g = 0; g < half; ++g)
            groups[g] += groups[g + half];
    double lanes[Width];
    std::memcpy(lanes, &groups[0], sizeof lanes);
    for (std::size_t half = Width / 2; half > 0; half /= 2)
        for (std::size_t j = 0; j < half; ++j)
            lanes[j] += lanes[j + half];
    return lanes[0];
}

// The weighted sum, and with WithMagnitude the sum of its terms' magnitudes.
template <std::size_t Width, bool WithMagnitude>
[[gnu::always_inline]] inline DotSums dotBody(const std::int32_t* inputs, const double* weights,
                                              std::size_t count)
{
    using V = Vectors<Width>;
    constexpr std::size_t Groups = Lanes / Width;
    typename V::Doubles sums[Groups] = {};
    typename V::Doubles magnitudes[Groups] = {};
    typename V::Bits noSign;
    for (std::size_t j = 0; j < Width; ++j)
        noSign[j] = INT64_MAX;
    std::size_t i = 0;
    for (; i + Lanes <= count; i += Lanes)
        for (std::size_t g = 0; g < Groups; ++g) {
            typename V::Doubles x;
            typename V::Doubles w;
            loadInputs<Width>(inputs + i + g * Width, x);
            std::memcpy(&w, weights + i + g * Width, sizeof w);
            const typename V::Doubles term = x * w;
            sums[g] += term;
            if (WithMagnitude)
                magnitudes[g] += reinterpret_cast<typename V::Doubles>(reinterpret_cast<typename V::Bits>(term) & noSign);
        }
    DotSums result{foldLanes<Width>(sums), WithMagnitude ? foldLanes<Width>(magnitudes) : 0.0};
    for (; i < count; ++i) {
        const double term = static_cast<double>(inputs[i]) * weights[i];
        result.sum += term;
        result.magnitude += std::fabs(term);
    }
    return result;
}

template <std::size_t Width>
[[gnu::always_inline]] inline double learnAndDotBody(double* weights, const double* inputs,
                                                     double increment, std::size_t count)
{
    using V = Vectors<Width>;
    constexpr std::size_t Groups = Lanes / Width;
    typename V::Doubles sums[Groups] = {};
    typename V::Doubles step;
    for (std::size_t j = 0; j < Width; ++j)
        step[j] = increment;
    std::size_t i = 0;
    for (; i + Lanes <= count; i += Lanes)
        for (std::size_t g = 0; g < Groups; ++g) {
            typename V::Doubles x;
            typename V::Doubles w;
            std::memcpy(&x, inputs + i + g * Width, sizeof x);
            std::memcpy(&w, weights + i + g * Width, sizeof w);
            // The library is built without contraction: the product is
            // rounded before it is added, as the learning rule requires.
            w = w + step * x;
            std::memcpy(weights + i + g * Width, &w, sizeof w);
            sums[g] += x * w;
        }
    double sum = foldLanes<Width>(sums);
    for (; i < count; ++i) {
        const double w = weights[i] + increment * inputs[i];
        weights[i] = w;
        sum += inputs[i] * w;
    }
    return sum;
}

DotSums dotPlain(const std::int32_t* inputs, const double* weights, std::size_t count)
{
    return dotBody<2, true>(inputs, weights, count);
}

double sumPlain(const std::int32_t* inputs, const double* weights, std::size_t count)
{
    return dotBody<2, false>(inputs, weights, count).sum;
}

double learnAndDotPlain(double* weights, const double* inputs, double increment, std::size_t count)
{
    return learnAndDotBody<2>(weights, inputs, increment, count);
}

#ifdef ORMIQUENT_HAS_AVX2_PATH
// The same source compiled for 256-bit vectors; chosen at run time.
[[gnu::target("avx2")]] DotSums dotAvx2(const std::int32_t* inputs, const double* weights,
                                        std::size_t count)
{
    return dotBody<4, true>(inputs, weights, count);
}

[[gnu::target("avx2")]] double sumAvx2(const std::int32_t* inputs, const double* weights, std::size_t count)
{
    return dotBody<4, false>(inputs, weights, count).sum;
}

[[gnu::target("avx2")]] double learnAndDotAvx2(double* weights, const double* inputs,
                                               double increment, std::size_t count)
{
    return learnAndDotBody<4>(weights, inputs, increment, count);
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

double weightedSum(const std::int32_t* inputs, const double* weights, std::size_t count)
{
#ifdef ORMIQUENT_HAS_AVX2_PATH
    if (activeVectorPath() == VectorPath::Avx2)
        return sumAvx2(inputs, weights, count);
#endif
    return sumPlain(inputs, weights, count);
}

double learnAndDot(double* weights, const double* inputs, double increment, std::size_t count)
{
#ifdef ORMIQUENT_HAS_AVX2_PATH
    if (activeVectorPath() == VectorPath::Avx2)
        return learnAndDotAvx2(weights, inputs, increment, count);
#endif
    return learnAndDotPlain(weights, inputs, increment, count);
}
