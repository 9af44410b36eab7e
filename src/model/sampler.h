#pragma once
// Cuts a drawing into the 20 x 20 grid the neurons see. Each cell's value is
// its share of pure-white pixels in tenths (0..10): 10 is an untouched cell,
// 0 a cell with no white pixel left.

#include <array>
#include <cstddef>
#include <cstdint>

#include "uNeuro.h"

// A read-only view of 24-bit pixels, three bytes each in the order blue,
// green, red; rows are bytesPerLine apart (they may be padded).
struct BgrView {
    const std::uint8_t* bits = nullptr;
    int width = 0;
    int height = 0;
    std::ptrdiff_t bytesPerLine = 0;

    const std::uint8_t* row(int y) const { return bits + y * bytesPerLine; }
};

using TSamples = std::array<std::int32_t, InputCount>;

// The value 0..10 of a cell of cellPixels pixels (at least 1), whitePixels
// of them with a blue byte of exactly 255: their share in tenths, rounded to
// the nearest integer with halves to the even neighbour (12 of 48 gives 2,
// 36 of 48 gives 8).
std::int32_t CellValue(int whitePixels, int cellPixels);

// The 400 cell values of image, column by column: the cell in column j
// (0 = left) and row k (0 = top) is result[j * 20 + k]. Cells are
// width / 20 by height / 20 pixels; pixels beyond 20 whole cells are never
// read. Each cell's value is CellValue of its count. Throws SamplerError if
// the image is narrower or lower than 20 pixels.
TSamples SampleGrid(const BgrView& image);
