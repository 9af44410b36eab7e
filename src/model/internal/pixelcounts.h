#pragma once
// The sampler's inner loops: white pixels counted a band of cell rows at a
// time in vector registers, and sums of the counts a cell at a time. Every
// vector path gives the same counts.

#include <cstddef>
#include <cstdint>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

// Byte counters of 8 bits: at most this many rows are counted at a time.
constexpr int RowsPerPass = 255;

// Rows of 24-bit pixels (blue, green, red), bytesPerLine apart.
struct PixelRows {
    const std::uint8_t* bits;
    std::ptrdiff_t bytesPerLine;

    const std::uint8_t* row(int y) const { return bits + y * bytesPerLine; }
};

// For every band k < bands of cells cellHeight rows high, and every pass p
// of it (at most RowsPerPass rows): counts + (k * passesPerBand + p) * bytes
// gets, per byte b < bytes of a row, the number of those rows holding 255
// there if b is a blue byte (b % 3 == 0), else 0. bytes >= 16.
void countBands(const PixelRows& image, int bands, int cellHeight, int passesPerBand, std::size_t bytes,
                std::uint8_t* counts);

// Cells per row and per column of the grid sampleTabletCells fills (the
// sampler's GridSize, which checks that they agree).
constexpr int TabletGridCells = 20;

// The cell width of the tablet's 120 pixels (and of drawings up to 139).
constexpr int TabletCellWidth = 6;

// The 400 samples of image, column by column, for cells TabletCellWidth
// wide and cellHeight <= RowsPerPass high: samples[j * 20 + k] =
// valueOfCount[white pixels in the cell of column j, row k]. The same counts
// as countBands and ByteSummer, in one pass.
void sampleTabletCells(const PixelRows& image, int cellHeight, const std::int32_t* valueOfCount, std::int32_t* samples);

// Sums of n bytes at a time, reading up to 15 bytes beyond them.
class ByteSummer {
public:
    explicit ByteSummer(std::size_t n) : n_(n)
    {
#if defined(__SSE2__)
        keepLast_ = _mm_loadu_si128(reinterpret_cast<const __m128i*>(Keep + 16 - (n % 16 == 0 ? 16 : n % 16)));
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

