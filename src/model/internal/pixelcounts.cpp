#include "pixelcounts.h"

#include <algorithm>
#include <cstring>

#include "vectorpath.h"

namespace {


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

void countBands(const PixelRows& image, int bands, int cellHeight, int passesPerBand, std::size_t bytes,
                std::uint8_t* counts)
{
#if defined(__x86_64__) || defined(__i386__)
    if (activeVectorPath() == VectorPath::Avx2)
        return countBandsAvx2(image, bands, cellHeight, passesPerBand, bytes, counts);
#endif
    countBandsPlain(image, bands, cellHeight, passesPerBand, bytes, counts);
}

