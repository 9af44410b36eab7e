#pragma once
// Many identical learning steps on one weight, in closed form but to the bit.

#include <cstdint>

// The value of w after `times` repetitions of w = w + step, each addition
// rounded to the nearest double (ties to even) as the processor does it.
// Exact: it equals the loop's result bit for bit, in time that grows with the
// number of binades w passes through rather than with times. times >= 0.
double repeatedAdd(double w, double step, std::int64_t times);
