#include "dotproduct.h"

#include <cmath>
#include <cstdint>
#include <cstring>

#include "vectorpath.h"

#if defined(__x86_64__) || defined(__i386__)
#define ORMIQUENT_HAS_AVX2_PATH 1
#include <immintrin.h>
#elif defined(__SSE2__)
#include <emmintrin.h>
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

double weightedSum(const std::int32_t* inputs, const double* weights, std::size_t count)
{
#ifdef ORMIQUENT_HAS_AVX2_PATH
    if (activeVectorPath() == VectorPath::Avx2)
        return avx2::sum(inputs, weights, count);
#endif
    return plain::sum(inputs, weights, count);
}

double learnAndDot(double* weights, const double* inputs, double increment, std::size_t count)
{
#ifdef ORMIQUENT_HAS_AVX2_PATH
    if (activeVectorPath() == VectorPath::Avx2)
        return avx2::learnAndDot(weights, inputs, increment, count);
#endif
    return plain::learnAndDot(weights, inputs, increment, count);
}
