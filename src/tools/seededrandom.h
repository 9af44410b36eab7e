#pragma once
// A seeded generator whose numbers are the same on every platform: the
// standard distributions are not, so the conversion to [0, 1) is our own.

#include <cstdint>
#include <random>

class SeededRandom {
public:
    explicit SeededRandom(std::uint64_t seed) : engine_(seed) {}

    // Uniform in [low, high).
    double uniform(double low, double high)
    {
        const double unit = double(engine_() >> 11) * 0x1.0p-53;
        return low + (high - low) * unit;
    }

    // Uniform integer in [0, count); count >= 1.
    std::size_t below(std::size_t count) { return std::size_t(engine_() % count); }

private:
    std::mt19937_64 engine_;
};
