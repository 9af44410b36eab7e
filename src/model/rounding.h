#pragma once
// Rounding to an integer as the program rounds everywhere: to the nearest
// integer, halves to the even neighbour (2.5 -> 2, 7.5 -> 8, 0.5 -> 0,
// -0.5 -> 0). The sampler's cell values and the training's stop rule use it.

#include <cmath>

inline double roundHalfEven(double value)
{
    // nearbyint rounds in the current mode, which is to-nearest-even unless
    // someone changed it; nothing in the program does.
    return std::nearbyint(value);
}
