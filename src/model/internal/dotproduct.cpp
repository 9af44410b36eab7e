#include "dotproduct.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>

#include "errors.h"
#include "vectorpath.h"

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
// ORMIQUENT_PLAIN_VECTORS_ONLY leaves the AVX2 loops out, for a compiler
// that would build them only by compiling the whole file for AVX2 (clang
// ignores the target pragma below) on a processor that cannot run that.
#ifndef ORMIQUENT_PLAIN_VECTORS_ONLY
#define ORMIQUENT_HAS_AVX2_PATH 1
#endif
#endif

namespace {

namespace plain {
#define ORMIQUENT_KERNEL_WIDTH 2
#include "dotkernels.inc"
#undef ORMIQUENT_KERNEL_WIDTH
} // namespace plain

#ifdef ORMIQUENT_HAS_AVX2_PATH
// The same loops for 256-bit vectors, chosen at run time.
#pragma GCC push_options
#pragma GCC target("avx2")
namespace avx2 {
#define ORMIQUENT_KERNEL_WIDTH 4
#include "dotkernels.inc"
#undef ORMIQUENT_KERNEL_WIDTH
} // namespace avx2
#pragma GCC pop_options
#endif

} // namespace

DotSums dotProduct(const std::int32_t* inputs, const double* weights, std::size_t count)
{
#ifdef ORMIQUENT_HAS_AVX2_PATH
    if (activeVectorPath() == VectorPath::Avx2)
        return avx2::dot(inputs, weights, count);
#endif
    return plain::dot(inputs, weights, count);
}

SumAndLargestTerm sumAndLargestTerm(const double* inputs, const double* weights, std::size_t count)
{
#ifdef ORMIQUENT_HAS_AVX2_PATH
    if (activeVectorPath() == VectorPath::Avx2)
        return avx2::sumAndLargestTerm(inputs, weights, count);
#endif
    return plain::sumAndLargestTerm(inputs, weights, count);
}

double leftToRightSum(const std::int32_t* inputs, const double* weights, std::size_t count)
{
    double sum = 0.0;
    for (std::size_t i = 0; i < count; ++i)
        sum += static_cast<double>(inputs[i]) * weights[i];
    // Once the running sum is infinite or NaN it stays so, and a NaN or
    // infinite weight makes it so even on an input of 0: a finite result
    // means no fault on the way. Otherwise the same additions again, to
    // find the first.
    if (std::isfinite(sum))
        return sum;
    double running = 0.0;
    for (std::size_t i = 0; i < count; ++i) {
        if (!std::isfinite(weights[i]))
            throw FloatError(FloatError::invalidOperation);
        running += static_cast<double>(inputs[i]) * weights[i];
        if (!std::isfinite(running))
            throw FloatError(FloatError::overflow);
    }
    throw FloatError(FloatError::overflow); // not reached: the same additions fail again
}

double neuronSum(const DotSums& dot, const std::int32_t* inputs, const double* weights, std::size_t count)
{
    return dot.anyOrderSafe() ? dot.sum : leftToRightSum(inputs, weights, count);
}

LearnAndDotKernel learnAndDotKernel()
{
#ifdef ORMIQUENT_HAS_AVX2_PATH
    if (activeVectorPath() == VectorPath::Avx2)
        return avx2::learnAndDot;
#endif
    return plain::learnAndDot;
}

double learnAndDot(double* weights, const double* inputs, double increment, std::size_t count)
{
    return learnAndDotKernel()(weights, inputs, increment, count);
}
