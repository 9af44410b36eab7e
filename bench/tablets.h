#pragma once
// Tablets and weights the benchmarks run on: drawings made the way the
// window makes them (16-pixel round strokes in pure black or white) and the
// weights of New Net.

#include <cstdint>
#include <vector>

#include "sampler.h"
#include "tabletgeometry.h"
#include "uNeuro.h"

// The tablet in 24 bits.
class Tablet {
public:
    // Blank (white) or fully inked (black).
    explicit Tablet(bool inked = false);

    // A stroke with the tablet's pen through points (x, y pairs), black or white.
    void stroke(const std::vector<int>& points, bool black);

    BgrView view() const { return {bits_.data(), Width, Height, 3 * Width}; }

    static constexpr int Width = TabletWidth;
    static constexpr int Height = TabletHeight;

private:
    void disc(int cx, int cy, bool black);

    std::vector<std::uint8_t> bits_;
};

// A digit 2 drawn in black on white.
Tablet drawnTablet();

// A black tablet with a digit 2 erased into it in white: most cells are 0.
Tablet mostlyInkedTablet();

// The ten neurons' weights after New Net right after start-up.
std::vector<TFloats> newNetWeights();

// Ten sets of small weights whose outputs on a drawing lie well inside (-1, 1).
std::vector<TFloats> midRangeWeights();
