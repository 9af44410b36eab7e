#include "sampler.h"

#include <string>

#include "errors.h"
#include "numberformat.h"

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
    TSamples samples{};
    // Column-major: samples[j * 20 + k] is column j, row k. The neurons'
    // weights were trained in this order.
    for (int j = 0; j < GridSize; ++j)
        for (int k = 0; k < GridSize; ++k)
            samples[j * GridSize + k] = cellValueFromCount(
                countWhite(image, j * cellWidth, k * cellHeight, cellWidth, cellHeight),
                cellWidth * cellHeight);
    return samples;
}
