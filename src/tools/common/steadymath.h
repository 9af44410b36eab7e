#pragma once
// Sine and cosine that give the same bits on every machine: the C library's
// may differ in their last bit between versions and processors, and one bit
// in a drawing's turn or a training step can change the weights written.
// Only additions and multiplications in a fixed order (the trainer is built
// without fused multiply-adds).

#include <cmath>

namespace steady {

constexpr double pi = 3.14159265358979323846;

// Taylor series, accurate to a few units in the last place for |x| <= pi / 2.
inline double sinSmall(double x)
{
    const double x2 = x * x;
    double term = x;
    double sum = x;
    for (int n = 1; n <= 11; ++n) {
        term = -term * x2 / double((2 * n) * (2 * n + 1));
        sum = sum + term;
    }
    return sum;
}

inline double cosSmall(double x)
{
    const double x2 = x * x;
    double term = 1.0;
    double sum = 1.0;
    for (int n = 1; n <= 11; ++n) {
        term = -term * x2 / double((2 * n - 1) * (2 * n));
        sum = sum + term;
    }
    return sum;
}

// cos(x) for |x| <= pi.
inline double cos(double x)
{
    const double a = std::fabs(x);
    return a <= pi / 2 ? cosSmall(a) : -cosSmall(pi - a);
}

// sin(x) for |x| <= pi.
inline double sin(double x)
{
    const double a = std::fabs(x);
    const double s = a <= pi / 2 ? sinSmall(a) : sinSmall(pi - a);
    return x < 0 ? -s : s;
}

} // namespace steady
