#include "sampler.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "errors.h"
#include "numberformat.h"
#include "vectorpath.h"

std::int32_t cellValueFromCount(int whitePixels, int cellPixels)
{
    // Halves go to the even neighbour: 12 of 48 white pixels is 2.5 -> 2.
    const double tenths = static_cast<double>(whitePixels) * 10.0 / static_cast<double>(cellPixels);
    return static_cast<std::int32_t>(roundHalfEven(tenths));
}

namespace {

// Only a blue byte of exactly 255 is white; anything less is ink.
int countWhite(const BgrView& image, int left, int top, int width, int height)
{
    int count = 0;
    for (int y = top; y < top + height; ++y) {
        const std::uint8_t* pixel = image.row(y) + 3 * left;
        for (int x = 0; x < width; ++x, pixel += 3)
            count += pixel[0] == 255;
    }
    return count;
}

// Byte counters of 8 bits: at most this many rows are counted at a time.
constexpr int RowsPerPass = 255;

// Bytes counted together across all rows, so the counters stay in registers.
constexpr std::size_t Strip = 32;

// counts[b] = how many of rows (<= RowsPerPass) rows, stride bytes apart from
// first, hold 255 at byte b, for b < bytes (bytes >= Strip). Every byte is
// counted, not only the blue ones: comparing whole rows is what vector
// instructions do fast, and the caller reads the blue counts only.
[[gnu::always_inline]] inline void count255Body(const std::uint8_t* first, std::ptrdiff_t stride, int rows,
                                                std::size_t bytes, std::uint8_t* counts)
{
    for (std::size_t b = 0; b < bytes; b += Strip) {
        // The last strip is moved back to end at the last byte; the bytes it
        // shares with the one before get the same counts again.
        const std::size_t start = b + Strip <= bytes ? b : bytes - Strip;
        std::uint8_t strip[Strip] = {};
        const std::uint8_t* row = first + start;
        for (int r = 0; r < rows; ++r, row += stride)
            for (std::size_t j = 0; j < Strip; ++j)
                strip[j] = static_cast<std::uint8_t>(strip[j] + (row[j] == 255));
        std::memcpy(counts + start, strip, Strip);
    }
}

void count255Plain(const std::uint8_t* first, std::ptrdiff_t stride, int rows, std::size_t bytes,
                   std::uint8_t* counts)
{
    count255Body(first, stride, rows, bytes, counts);
}

#if defined(__x86_64__) || defined(__i386__)
[[gnu::target("avx2")]] void count255Avx2(const std::uint8_t* first, std::ptrdiff_t stride, int rows,
                                          std::size_t bytes, std::uint8_t* counts)
{
    count255Body(first, stride, rows, bytes, counts);
}
#endif

void count255(const std::uint8_t* first, std::ptrdiff_t stride, int rows, std::size_t bytes,
              std::uint8_t* counts)
{
#if defined(__x86_64__) || defined(__i386__)
    if (activeVectorPath() == VectorPath::Avx2)
        return count255Avx2(first, stride, rows, bytes, counts);
#endif
    count255Plain(first, stride, rows, bytes, counts);
}

// cellValueFromCount for every possible count of one cell size, kept per
// thread: a sampling needs it 400 times and the size rarely changes.
const std::vector<std::int32_t>& cellValuesByCount(int cellPixels)
{
    thread_local std::vector<std::int32_t> values;
    if (values.size() != static_cast<std::size_t>(cellPixels) + 1) {
        values.resize(static_cast<std::size_t>(cellPixels) + 1);
        for (int count = 0; count <= cellPixels; ++count)
            values[static_cast<std::size_t>(count)] = cellValueFromCount(count, cellPixels);
    }
    return values;
}

} // namespace

std::int32_t CellValue(const BgrView& cell)
{
    if (cell.width <= 0 || cell.height <= 0)
        throw SamplerError("Cannot measure an empty cell");
    return cellValueFromCount(countWhite(cell, 0, 0, cell.width, cell.height), cell.width * cell.height);
}

TSamples SampleGrid(const BgrView& image)
{
    if (image.width < GridSize || image.height < GridSize)
        throw SamplerError("The drawing of " + std::to_string(image.width) + " x "
                           + std::to_string(image.height) + " pixels is too small to cut into "
                           + std::to_string(GridSize) + " x " + std::to_string(GridSize) + " cells");
    const int cellWidth = image.width / GridSize;
    const int cellHeight = image.height / GridSize;
    const std::vector<std::int32_t>& valueOf = cellValuesByCount(cellWidth * cellHeight);
    const std::size_t usedBytes = static_cast<std::size_t>(3 * GridSize * cellWidth);
    std::vector<std::uint8_t> counts(usedBytes);
    TSamples samples{};
    // One band of cells at a time: count down each byte column of the band,
    // then add up the blue bytes of each cell's pixel columns.
    for (int k = 0; k < GridSize; ++k) {
        std::array<int, GridSize> white{};
        const int bandEnd = (k + 1) * cellHeight;
        for (int top = k * cellHeight; top < bandEnd; top += RowsPerPass) {
            count255(image.row(top), image.bytesPerLine, std::min(RowsPerPass, bandEnd - top), usedBytes,
                     counts.data());
            const std::uint8_t* blue = counts.data();
            for (int j = 0; j < GridSize; ++j)
                for (int x = 0; x < cellWidth; ++x, blue += 3)
                    white[static_cast<std::size_t>(j)] += *blue;
        }
        // Column-major: samples[j * 20 + k] is column j, row k. The neurons'
        // weights were trained in this order.
        for (int j = 0; j < GridSize; ++j)
            samples[static_cast<std::size_t>(j * GridSize + k)] = valueOf[static_cast<std::size_t>(white[static_cast<std::size_t>(j)])];
    }
    return samples;
}
