#include "sampler.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "errors.h"
#include "rounding.h"
#include "pixelcounts.h"

std::int32_t CellValue(int whitePixels, int cellPixels)
{
    // Halves go to the even neighbour: 12 of 48 white pixels is 2.5 -> 2.
    const double tenths = static_cast<double>(whitePixels) * 10.0 / static_cast<double>(cellPixels);
    return static_cast<std::int32_t>(roundHalfEven(tenths));
}

namespace {

// CellValue for every possible count of one cell size, kept per
// thread: a sampling needs it 400 times and the size rarely changes.
const std::vector<std::int32_t>& cellValuesByCount(int cellPixels)
{
    thread_local std::vector<std::int32_t> values;
    if (values.size() != static_cast<std::size_t>(cellPixels) + 1) {
        values.resize(static_cast<std::size_t>(cellPixels) + 1);
        for (int count = 0; count <= cellPixels; ++count)
            values[static_cast<std::size_t>(count)] = CellValue(count, cellPixels);
    }
    return values;
}

} // namespace

TSamples SampleGrid(const BgrView& image)
{
    if (image.width < GridSize || image.height < GridSize)
        throw SamplerError("The drawing of " + std::to_string(image.width) + " x "
                           + std::to_string(image.height) + " pixels is too small to cut into "
                           + std::to_string(GridSize) + " x " + std::to_string(GridSize) + " cells");
    const int cellWidth = image.width / GridSize;
    const int cellHeight = image.height / GridSize;
    const std::vector<std::int32_t>& valueOf = cellValuesByCount(cellWidth * cellHeight);
    // Every entry is written below; zeroing first would only make the
    // writes wait for the zeroing.
    TSamples samples;
    const PixelRows rows{image.bits, image.bytesPerLine};
    if (cellWidth == TabletCellWidth && cellHeight <= RowsPerPass) {
        static_assert(TabletGridCells == GridSize, "the tablet's pass fills the sampler's grid");
        sampleTabletCells(rows, cellHeight, valueOf.data(), samples.data());
        return samples;
    }
    const std::size_t usedBytes = static_cast<std::size_t>(3 * GridSize * cellWidth);
    // Every band's counts first, then every cell's sum: reading counts just
    // stored would wait for the stores, as the reads straddle them.
    const int passesPerBand = (cellHeight + RowsPerPass - 1) / RowsPerPass;
    const std::size_t passes = static_cast<std::size_t>(GridSize * passesPerBand);
    // Room for ByteSummer to read past the last cell; on the stack for the
    // tablet's size and a good deal more.
    std::array<std::uint8_t, 8192> localCounts;
    std::vector<std::uint8_t> largeCounts;
    std::uint8_t* counts = localCounts.data();
    if (passes * usedBytes + 16 > localCounts.size()) {
        largeCounts.resize(passes * usedBytes + 16);
        counts = largeCounts.data();
    }
    std::memset(counts + passes * usedBytes, 0, 16);
    countBands(rows, GridSize, cellHeight, passesPerBand, usedBytes, counts);

    const std::size_t cellBytes = static_cast<std::size_t>(3 * cellWidth);
    // A cell's last blue byte is 3 before its end: the last two count nothing.
    const ByteSummer sumCell(cellBytes - 2);
    // Column-major: samples[j * 20 + k] is column j, row k. The neurons'
    // weights were trained in this order.
    std::int32_t* sample = samples.data();
    for (int j = 0; j < GridSize; ++j) {
        const std::uint8_t* cell = counts + static_cast<std::size_t>(j) * cellBytes;
        for (int k = 0; k < GridSize; ++k) {
            int white = 0;
            for (int pass = 0; pass < passesPerBand; ++pass, cell += usedBytes)
                white += sumCell(cell);
            *sample++ = valueOf[static_cast<std::size_t>(white)];
        }
    }
    return samples;
}
