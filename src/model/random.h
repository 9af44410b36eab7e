#pragma once
// The uniform integer generator behind New Net. Its sequence is fixed: the
// state starts at 0 and is never seeded from the clock, so every run of the
// program draws the same weights.

#include <cstdint>

class LinearRandom {
public:
    explicit LinearRandom(std::uint32_t state = 0) : state_(state) {}

    // Advances the state and returns an integer in [0, range); range >= 1.
    // 0 <= result < range; the high 32 bits of state * range.
    std::int32_t next(std::int32_t range)
    {
        state_ = state_ * 134775813u + 1u;
        return static_cast<std::int32_t>((std::uint64_t(state_) * std::uint32_t(range)) >> 32);
    }

    std::uint32_t state() const { return state_; }
    void setState(std::uint32_t state) { state_ = state; }

private:
    std::uint32_t state_;
};

// The process-wide generator; 0 when the program starts.
LinearRandom& processRandom();

// One draw from the process-wide generator: an integer in [0, range).
std::int32_t Random(std::int32_t range);
