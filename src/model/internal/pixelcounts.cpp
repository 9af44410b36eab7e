#include "pixelcounts.h"

#include <algorithm>
#include <cstring>

#include "vectorpath.h"

namespace {


// 0xFF at every third byte: from offset (start % 3), a strip's blue bytes.
constexpr std::uint8_t BlueBytes[] = {
    0xFF, 0, 0, 0xFF, 0, 0, 0xFF, 0, 0, 0xFF, 0, 0, 0xFF, 0, 0, 0xFF, 0, 0,
    0xFF, 0, 0, 0xFF, 0, 0, 0xFF, 0, 0, 0xFF, 0, 0, 0xFF, 0, 0, 0xFF, 0};

// The sum of 16 bytes.
inline unsigned sumOf16(const std::uint8_t* p)
{
#if defined(__SSE2__)
    __m128i bytes;
    std::memcpy(&bytes, p, sizeof bytes);
    // Sums of absolute differences from zero: two sums of eight bytes.
    const __m128i sums = _mm_sad_epu8(bytes, _mm_setzero_si128());
    return static_cast<unsigned>(_mm_cvtsi128_si32(_mm_add_epi64(sums, _mm_unpackhi_epi64(sums, sums))));
#else
    unsigned sum = 0;
    for (int i = 0; i < 16; ++i)
        sum += p[i];
    return sum;
#endif
}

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
[[gnu::always_inline]] inline void countBandsBody(const PixelRows& image, int bands, int cellHeight,
                                                  int passesPerBand, std::size_t bytes, std::uint8_t* counts)
{
    for (int k = 0; k < bands; ++k)
        for (int pass = 0; pass < passesPerBand; ++pass, counts += bytes) {
            const int top = k * cellHeight + pass * RowsPerPass;
            const int rows = std::min(RowsPerPass, (k + 1) * cellHeight - top);
            count255Body<Strip>(image.row(top), image.bytesPerLine, rows, bytes, counts);
        }
}

// The tablet's drawing, in one pass: cells TabletCellWidth pixels wide and
// at most RowsPerPass high. Each band of cells is counted down its rows with
// the whole band's width (or half of it, for 16-byte strips) in registers,
// and the cells of the band before are summed in between: their arithmetic
// fills the time the processor waits for the next rows.
template <std::size_t Strip>
[[gnu::always_inline]] inline void tabletCellsBody(const PixelRows& image, int cellHeight,
                                                   const std::int32_t* valueOfCount, std::int32_t* samples)
{
    using StripBytes = typename StripOf<Strip>::Bytes;
    constexpr std::size_t CellBytes = 3 * TabletCellWidth;
    // 16-byte strips count each band in two halves of ten cells.
    constexpr std::size_t Parts = Strip == 16 ? 2 : 1;
    constexpr std::size_t PartBytes = TabletGridCells / Parts * CellBytes;
    // Whole strips, and one more moved back to end with the part; the bytes
    // it shares with the one before get the same counts again.
    constexpr std::size_t Strips = PartBytes / Strip + (PartBytes % Strip ? 1 : 0);
    static_assert(Strips <= 12, "a part of a band fits the registers");
    constexpr auto at = [](std::size_t v) { return v * Strip + Strip <= PartBytes ? v * Strip : PartBytes - Strip; };
    // A cell's blue bytes are its first 16 bytes' every third: one load.
    static_assert(CellBytes - 2 == 16, "one load a cell");

    // Two bands' counts, the one being counted and the one being summed.
    alignas(32) std::uint8_t counts[2][TabletGridCells * CellBytes];
    const std::uint8_t* row = image.row(0);
    for (int k = 0; k <= TabletGridCells; ++k) {
        if (k < TabletGridCells) {
            std::uint8_t* bandCounts = counts[k % 2];
            for (std::size_t part = 0; part < Parts; ++part) {
                const std::uint8_t* first = row + part * PartBytes;
                StripBytes strips[Strips];
                // The first row sets the counters rather than zeroing them
                // first: a true comparison is all ones, that is -1.
                for (std::size_t v = 0; v < Strips; ++v) {
                    StripBytes pixels;
                    std::memcpy(&pixels, first + at(v), sizeof pixels);
                    strips[v] = -reinterpret_cast<StripBytes>(pixels == 255);
                }
                const std::uint8_t* next = first;
                for (int r = 1; r < cellHeight; ++r) {
                    next += image.bytesPerLine;
                    for (std::size_t v = 0; v < Strips; ++v) {
                        StripBytes pixels;
                        std::memcpy(&pixels, next + at(v), sizeof pixels);
                        // A true comparison is all ones, that is -1:
                        // subtracting counts it.
                        strips[v] -= reinterpret_cast<StripBytes>(pixels == 255);
                    }
                }
                // A part starts at a whole pixel: its blue bytes are every
                // third from its start.
                for (std::size_t v = 0; v < Strips; ++v) {
                    StripBytes blue;
                    std::memcpy(&blue, BlueBytes + at(v) % 3, sizeof blue);
                    const StripBytes kept = strips[v] & blue;
                    std::memcpy(bandCounts + part * PartBytes + at(v), &kept, sizeof kept);
                }
            }
            row += static_cast<std::ptrdiff_t>(cellHeight) * image.bytesPerLine;
        }
        if (k > 0) {
            // Column-major: the cell in column j of band k - 1 is sample
            // j * 20 + k - 1.
            const std::uint8_t* cell = counts[(k - 1) % 2];
#pragma GCC unroll 20
            for (int j = 0; j < TabletGridCells; ++j, cell += CellBytes)
                samples[j * TabletGridCells + k - 1] = valueOfCount[sumOf16(cell)];
        }
    }
}

void tabletCellsPlain(const PixelRows& image, int cellHeight, const std::int32_t* valueOfCount,
                      std::int32_t* samples)
{
    tabletCellsBody<16>(image, cellHeight, valueOfCount, samples);
}

#if defined(__x86_64__) || defined(__i386__)
[[gnu::target("avx2")]] void tabletCellsAvx2(const PixelRows& image, int cellHeight,
                                             const std::int32_t* valueOfCount, std::int32_t* samples)
{
    tabletCellsBody<32>(image, cellHeight, valueOfCount, samples);
}
#endif

void countBandsPlain(const PixelRows& image, int bands, int cellHeight, int passesPerBand, std::size_t bytes,
                     std::uint8_t* counts)
{
    countBandsBody<16>(image, bands, cellHeight, passesPerBand, bytes, counts);
}

#if defined(__x86_64__) || defined(__i386__)
[[gnu::target("avx2")]] void countBandsAvx2(const PixelRows& image, int bands, int cellHeight, int passesPerBand,
                                            std::size_t bytes, std::uint8_t* counts)
{
    countBandsBody<32>(image, bands, cellHeight, passesPerBand, bytes, counts);
}
#endif

} // namespace

void sampleTabletCells(const PixelRows& image, int cellHeight, const std::int32_t* valueOfCount, std::int32_t* samples)
{
#if defined(__x86_64__) || defined(__i386__)
    if (activeVectorPath() == VectorPath::Avx2)
        return tabletCellsAvx2(image, cellHeight, valueOfCount, samples);
#endif
    tabletCellsPlain(image, cellHeight, valueOfCount, samples);
}

void countBands(const PixelRows& image, int bands, int cellHeight, int passesPerBand, std::size_t bytes,
                std::uint8_t* counts)
{
#if defined(__x86_64__) || defined(__i386__)
    if (activeVectorPath() == VectorPath::Avx2)
        return countBandsAvx2(image, bands, cellHeight, passesPerBand, bytes, counts);
#endif
    countBandsPlain(image, bands, cellHeight, passesPerBand, bytes, counts);
}

