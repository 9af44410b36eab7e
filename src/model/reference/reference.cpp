#include "reference.h"

#include <cstring>
#include <vector>

#include "dotproduct.h"

double referenceCompute(TNeyron& neuron)
{
    neuron.Output = neuronTanh(leftToRightSum(neuron.Inputs.data(), neuron.Weights.data(), neuron.Inputs.size()));
    return neuron.Output;
}

namespace {

// An owned 24-bit image with unpadded rows.
struct BgrBuffer {
    BgrBuffer(int w, int h)
        : width(w), height(h), bytes(static_cast<std::size_t>(3 * w * h)) {}

    BgrView view() const { return {bytes.data(), width, height, 3 * width}; }
    std::uint8_t* row(int y) { return bytes.data() + static_cast<std::size_t>(3 * width * y); }

    int width;
    int height;
    std::vector<std::uint8_t> bytes;
};

// Copies the rectangle of source at (left, top) the size of target onto target.
void copyRect(const BgrView& source, int left, int top, BgrBuffer& target)
{
    for (int y = 0; y < target.height; ++y)
        std::memcpy(target.row(y), source.row(top + y) + 3 * left, static_cast<std::size_t>(3 * target.width));
}

} // namespace

TSamples referenceSampleGrid(const BgrView& image)
{
    if (image.width < GridSize || image.height < GridSize)
        return SampleGrid(image); // throws the same error
    BgrBuffer copy(image.width, image.height);
    copyRect(image, 0, 0, copy);
    const int cellWidth = image.width / GridSize;
    const int cellHeight = image.height / GridSize;
    BgrBuffer cell(cellWidth, cellHeight);
    TSamples samples{};
    int i = 0;
    for (int j = 0; j < GridSize; ++j)
        for (int k = 0; k < GridSize; ++k) {
            copyRect(copy.view(), j * cellWidth, k * cellHeight, cell);
            // Only a blue byte of 255 divides to 1.
            int count = 0;
            for (int y = 0; y < cell.height; ++y)
                for (int x = 0; x < cell.width; ++x)
                    count += cell.row(y)[3 * x] / 255;
            samples[static_cast<std::size_t>(i++)] = CellValue(count, cellWidth * cellHeight);
        }
    return samples;
}
