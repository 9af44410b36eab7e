#pragma once
// A seeded generator whose numbers are the same on every platform: the
// standard distributions are not, so the conversion to [0, 1) is our own.

#include <cstdint>
#include <random>
#include <utility>
#include <vector>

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

    // Fisher-Yates from the back, one below() per element but the first: the
    // trainers' orders, and with them the shipped weights, hang on these draws.
    template <typename T>
    void shuffle(std::vector<T>& items)
    {
        for (std::size_t i = items.size(); i > 1; --i)
            std::swap(items[i - 1], items[below(i)]);
    }

private:
    std::mt19937_64 engine_;
};
