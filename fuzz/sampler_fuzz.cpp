// Drawings of any size up to 300 x 300 with any row padding, and narrow ones
// tall enough for cells of more than 255 rows: SampleGrid on every vector
// path must give what its straightforward form gives, or both must refuse
// the drawing with SamplerError.
//
// Input: width and height (two bytes each, little-endian, taken modulo 301),
// a byte whose low six bits are the padding at the end of each row and whose
// top bit asks for a tall drawing (5120 to 5220 high, 20 to 40 wide),
// then pixel bytes, repeated to fill the rows; no pixel bytes means a white
// drawing.

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <optional>
#include <vector>

#include "errors.h"
#include "fuzzcheck.h"
#include "reference.h"
#include "sampler.h"
#include "vectorpath.h"

namespace {

constexpr int MaxSide = 300;
constexpr std::size_t HeaderSize = 5;

template <typename Sampler>
std::optional<TSamples> sample(Sampler sampler, const BgrView& image)
{
    try {
        return sampler(image);
    } catch (const SamplerError&) {
        return std::nullopt;
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < HeaderSize)
        return 0;
    BgrView image;
    image.width = (data[0] | data[1] << 8) % (MaxSide + 1);
    image.height = (data[2] | data[3] << 8) % (MaxSide + 1);
    if (data[4] & 0x80) {
        // Counts of a cell's rows no longer fit in one byte from 256 rows on.
        image.width = GridSize + image.width % 21;
        image.height = GridSize * 256 + image.height % 101;
    }
    image.bytesPerLine = 3 * image.width + data[4] % 64;
    const std::uint8_t* pixels = data + HeaderSize;
    const std::size_t pixelCount = size - HeaderSize;

    // Exactly as long as the last row's pixels, so that a read past the end
    // of the drawing is caught, padding or not.
    std::vector<std::uint8_t> bits;
    if (image.width > 0 && image.height > 0)
        bits.resize(static_cast<std::size_t>((image.height - 1) * image.bytesPerLine + 3 * image.width), 255);
    if (pixelCount > 0 && !bits.empty()) {
        // The pixel bytes once, then the filled part copied onto the rest.
        std::size_t filled = std::min(pixelCount, bits.size());
        std::memcpy(bits.data(), pixels, filled);
        while (filled < bits.size()) {
            const std::size_t more = std::min(filled, bits.size() - filled);
            std::memcpy(bits.data() + filled, bits.data(), more);
            filled += more;
        }
    }
    image.bits = bits.data();

    const bool tooSmall = image.width < GridSize || image.height < GridSize;
    const std::optional<TSamples> expected = sample(referenceSampleGrid, image);
    FUZZ_CHECK(expected.has_value() != tooSmall, "%d x %d refused: %d", image.width, image.height, !expected);
    if (expected)
        for (std::int32_t value : *expected)
            FUZZ_CHECK(value >= 0 && value <= 10, "cell value %d", value);

    for (VectorPath path : {VectorPath::Plain, VectorPath::Avx2}) {
        if (!selectVectorPath(path))
            continue;
        const std::optional<TSamples> fast = sample(SampleGrid, image);
        FUZZ_CHECK(fast == expected, "%d x %d, %td bytes a row, on %s: SampleGrid differs from its straightforward form",
                   image.width, image.height, image.bytesPerLine, vectorPathName(path));
    }
    return 0;
}
