#include "sampler.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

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

// 0xFF at every third byte: from offset (start % 3), a strip's blue bytes.
constexpr std::uint8_t BlueBytes[] = {
    0xFF, 0, 0, 0xFF, 0, 0, 0xFF, 0, 0, 0xFF, 0, 0, 0xFF, 0, 0, 0xFF, 0, 0,
    0xFF, 0, 0, 0xFF, 0, 0, 0xFF, 0, 0, 0xFF, 0, 0, 0xFF, 0, 0, 0xFF, 0};

template <std::size_t Strip>
struct StripOf;

template <>
struct StripOf<16> {
    typedef std::uint8_t Bytes __attribute__((vector_size(16)));
};

template <>
struct StripOf<32> {
    typedef std::uint8_t Bytes __attribute__((vector_size(32)));
};

// counts[b] = how many of rows (<= RowsPerPass) rows, stride bytes apart from
// first, hold 255 at byte b if b is a blue byte (b % 3 == 0), else 0; for
// b < bytes (bytes >= Strip). Whole strips of Strip bytes are compared,
// green and red included, because that is what vector instructions do fast;
// each strip is counted down all rows at once, so its counters stay in one
// register.
template <std::size_t Strip>
[[gnu::always_inline]] inline void count255Body(const std::uint8_t* first, std::ptrdiff_t stride, int rows,
                                                std::size_t bytes, std::uint8_t* counts)
{
    using StripBytes = typename StripOf<Strip>::Bytes;
    static_assert(sizeof(StripBytes) == Strip, "one strip is one vector");
    static_assert(sizeof BlueBytes >= Strip + 2, "a mask for every start");
    // Six strips side by side read each row's bytes in one run, which the
    // processor fetches ahead far better than short pieces of many rows.
    constexpr std::size_t Wide = 6;
    if (bytes >= Wide * Strip) {
        for (std::size_t b = 0; b < bytes; b += Wide * Strip) {
            // The last group is moved back to end at the last byte; the bytes
            // it shares with the one before get the same counts again.
            const std::size_t start = b + Wide * Strip <= bytes ? b : bytes - Wide * Strip;
            // The first row sets the counters (1 where 255, else 0) rather
            // than zeroing them first, which the compiler does through memory.
            StripBytes strips[Wide];
            const std::uint8_t* row = first + start;
            for (std::size_t v = 0; v < Wide; ++v) {
                StripBytes pixels;
                std::memcpy(&pixels, row + v * Strip, sizeof pixels);
                strips[v] = reinterpret_cast<StripBytes>(pixels != 255) + 1;
            }
            row += stride;
            for (int r = 1; r < rows; ++r, row += stride)
                for (std::size_t v = 0; v < Wide; ++v) {
                    StripBytes pixels;
                    std::memcpy(&pixels, row + v * Strip, sizeof pixels);
                    // A true comparison is all ones, that is -1: subtracting
                    // counts it.
                    strips[v] -= reinterpret_cast<StripBytes>(pixels == 255);
                }
            for (std::size_t v = 0; v < Wide; ++v) {
                // Only blue bytes (every third, from the row's start) are
                // kept, so a cell's count is the plain sum of its bytes.
                StripBytes blue;
                std::memcpy(&blue, BlueBytes + (start + v * Strip) % 3, sizeof blue);
                const StripBytes kept = strips[v] & blue;
                std::memcpy(counts + start + v * Strip, &kept, sizeof kept);
            }
        }
        return;
    }
    // Narrow drawings: two strips at a time, the last pair moved back.
    constexpr std::size_t Pair = 2 * Strip;
    const std::size_t step = bytes >= Pair ? Pair : Strip;
    for (std::size_t b = 0; b < bytes; b += step) {
        const std::size_t start = b + step <= bytes ? b : bytes - step;
        const std::size_t second = step == Pair ? start + Strip : start;
        StripBytes low = {};
        StripBytes high = {};
        const std::uint8_t* row = first;
        for (int r = 0; r < rows; ++r, row += stride) {
            StripBytes pixels;
            std::memcpy(&pixels, row + start, sizeof pixels);
            // A true comparison is all ones, that is -1: subtracting counts it.
            low -= reinterpret_cast<StripBytes>(pixels == 255);
            std::memcpy(&pixels, row + second, sizeof pixels);
            high -= reinterpret_cast<StripBytes>(pixels == 255);
        }
        // Only blue bytes (every third, from the row's start) are kept, so
        // a cell's count is the plain sum of its bytes.
        StripBytes blue;
        std::memcpy(&blue, BlueBytes + start % 3, sizeof blue);
        low &= blue;
        std::memcpy(&blue, BlueBytes + second % 3, sizeof blue);
        high &= blue;
        std::memcpy(counts + second, &high, sizeof high);
        std::memcpy(counts + start, &low, sizeof low);
    }
}

// count255Body for every pass of every band of cells: pass p of band k counts
// rows k * cellHeight + p * RowsPerPass on, at most RowsPerPass of them and
// not beyond the band, into counts + (k * passesPerBand + p) * bytes. One
// call for the whole drawing keeps the per-call work out of the loop.
template <std::size_t Strip>
[[gnu::always_inline]] inline void countBandsBody(const BgrView& image, int cellHeight, int passesPerBand,
                                                  std::size_t bytes, std::uint8_t* counts)
{
    for (int k = 0; k < GridSize; ++k)
        for (int pass = 0; pass < passesPerBand; ++pass, counts += bytes) {
            const int top = k * cellHeight + pass * RowsPerPass;
            const int rows = std::min(RowsPerPass, (k + 1) * cellHeight - top);
            count255Body<Strip>(image.row(top), image.bytesPerLine, rows, bytes, counts);
        }
}

void countBandsPlain(const BgrView& image, int cellHeight, int passesPerBand, std::size_t bytes,
                     std::uint8_t* counts)
{
    countBandsBody<16>(image, cellHeight, passesPerBand, bytes, counts);
}

#if defined(__x86_64__) || defined(__i386__)
[[gnu::target("avx2")]] void countBandsAvx2(const BgrView& image, int cellHeight, int passesPerBand,
                                            std::size_t bytes, std::uint8_t* counts)
{
    countBandsBody<32>(image, cellHeight, passesPerBand, bytes, counts);
}
#endif

void countBands(const BgrView& image, int cellHeight, int passesPerBand, std::size_t bytes, std::uint8_t* counts)
{
#if defined(__x86_64__) || defined(__i386__)
    if (activeVectorPath() == VectorPath::Avx2)
        return countBandsAvx2(image, cellHeight, passesPerBand, bytes, counts);
#endif
    countBandsPlain(image, cellHeight, passesPerBand, bytes, counts);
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

// Sums of n bytes at a time, reading up to 15 bytes beyond them.
class ByteSummer {
public:
    explicit ByteSummer(std::size_t n) : n_(n)
    {
#if defined(__SSE2__)
        keepLast_ = _mm_loadu_si128(reinterpret_cast<const __m128i*>(Keep + 16 - (n % 16 == 0 ? 16 : n % 16)));
#endif
    }

    // True if the n bytes fit in one 16-byte load, as they do for cells up
    // to 6 pixels wide; then sumOfOneLoad gives the sum for less work.
    bool fitsOneLoad() const { return n_ <= 16; }

    int sumOfOneLoad(const std::uint8_t* p) const
    {
#if defined(__SSE2__)
        const __m128i bytes = _mm_and_si128(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p)), keepLast_);
        const __m128i sums = _mm_sad_epu8(bytes, _mm_setzero_si128());
        return _mm_cvtsi128_si32(_mm_add_epi64(sums, _mm_unpackhi_epi64(sums, sums)));
#else
        return (*this)(p);
#endif
    }

    int operator()(const std::uint8_t* p) const
    {
#if defined(__SSE2__)
        const __m128i zero = _mm_setzero_si128();
        __m128i sums = zero;
        std::size_t i = 0;
        for (; i + 16 < n_; i += 16)
            sums = _mm_add_epi64(sums, _mm_sad_epu8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i)), zero));
        const __m128i last = _mm_and_si128(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i)), keepLast_);
        // Sums of absolute differences from zero: two sums of eight bytes.
        sums = _mm_add_epi64(sums, _mm_sad_epu8(last, zero));
        return _mm_cvtsi128_si32(_mm_add_epi64(sums, _mm_unpackhi_epi64(sums, sums)));
#else
        int sum = 0;
        for (std::size_t i = 0; i < n_; ++i)
            sum += p[i];
        return sum;
#endif
    }

private:
    std::size_t n_;
#if defined(__SSE2__)
    // 0xFF then 0: from offset 16 - m, a mask that keeps the first m bytes.
    static constexpr std::uint8_t Keep[32] = {
        0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};
    __m128i keepLast_;
#endif
};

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
    // Every band's counts first, then every cell's sum: reading counts just
    // stored would wait for the stores, as the reads straddle them.
    const int passesPerBand = (cellHeight + RowsPerPass - 1) / RowsPerPass;
    const std::size_t passes = static_cast<std::size_t>(GridSize * passesPerBand);
    // Room for sumBytes to read past the last cell; on the stack for the
    // tablet's size and a good deal more.
    std::array<std::uint8_t, 8192> localCounts;
    std::vector<std::uint8_t> largeCounts;
    std::uint8_t* counts = localCounts.data();
    if (passes * usedBytes + 16 > localCounts.size()) {
        largeCounts.resize(passes * usedBytes + 16);
        counts = largeCounts.data();
    }
    std::memset(counts + passes * usedBytes, 0, 16);
    countBands(image, cellHeight, passesPerBand, usedBytes, counts);

    const std::size_t cellBytes = static_cast<std::size_t>(3 * cellWidth);
    // A cell's last blue byte is 3 before its end: the last two count nothing.
    const ByteSummer sumCell(cellBytes - 2);
    // Every entry is written below; zeroing first would only make the
    // writes wait for the zeroing.
    TSamples samples;
    // Column-major: samples[j * 20 + k] is column j, row k. The neurons'
    // weights were trained in this order.
    std::int32_t* sample = samples.data();
    if (passesPerBand == 1 && sumCell.fitsOneLoad()) {
        // The tablet's own case, without the loops the general one needs.
        for (int j = 0; j < GridSize; ++j) {
            const std::uint8_t* cell = counts + static_cast<std::size_t>(j) * cellBytes;
            for (int k = 0; k < GridSize; ++k, cell += usedBytes)
                *sample++ = valueOf[static_cast<std::size_t>(sumCell.sumOfOneLoad(cell))];
        }
        return samples;
    }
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
