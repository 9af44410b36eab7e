/*
 * Checks SampleGrid, which reduces a 24-bit image to a 20 by 20 grid of cells, each valued 0 to 10
 * by its share of white pixels, and CellValue, which turns a white count into that value. A pixel
 * counts as white only when its blue byte is 255. A cell's size is the image size divided by 20,
 * leftover columns and rows are not read, and a cell's index is column * 20 + row.
 */
#include <gtest/gtest.h>

#include <vector>

#include "errors.h"
#include "sampler.h"

namespace {

// A white 24-bit image with optional row padding.
struct Image {
    // Every byte starts at 255, so the whole image is white. The padding bytes end each row after
    // the 3 * w pixel bytes.
    Image(int w, int h, int padding = 0)
        : width(w), height(h), bytesPerLine(3 * w + padding), bits(static_cast<std::size_t>(bytesPerLine * h), 255) {}

    // Colours the rectangle in blue, green, red byte order. With the default arguments the colour
    // is black ink.
    void paint(int left, int top, int w, int h, std::uint8_t blue = 0, std::uint8_t green = 0, std::uint8_t red = 0)
    {
        for (int y = top; y < top + h; ++y)
            for (int x = left; x < left + w; ++x) {
                std::uint8_t* p = &bits[static_cast<std::size_t>(y * bytesPerLine + 3 * x)];
                p[0] = blue;
                p[1] = green;
                p[2] = red;
            }
    }

    BgrView view() const { return {bits.data(), width, height, bytesPerLine}; }

    int width, height;
    std::ptrdiff_t bytesPerLine;
    std::vector<std::uint8_t> bits;
};

TSamples filled(std::int32_t value)
{
    TSamples s;
    s.fill(value);
    return s;
}

} // namespace

TEST(Sampler, blankTablet_allTen_inkedTablet_allZero)
{
    Image tablet(120, 160);
    EXPECT_EQ(SampleGrid(tablet.view()), filled(10));
    tablet.paint(0, 0, 120, 160);
    EXPECT_EQ(SampleGrid(tablet.view()), filled(0));
}

TEST(Sampler, cellsAreColumnMajor)
{
    // Four bytes of row padding, so the sampler must step from row to row by bytesPerLine, not by
    // 3 * width.
    Image tablet(120, 160, 4);
    tablet.paint(3 * 6, 5 * 8, 6, 8); // column 3, row 5
    TSamples expected = filled(10);
    // Column 3, row 5 is index 3 * 20 + 5 = 65.
    expected[3 * 20 + 5] = 0;
    EXPECT_EQ(SampleGrid(tablet.view()), expected);
}

TEST(Sampler, onlyBlueByteOf255CountsAsWhite)
{
    Image tablet(120, 160);
    // A 6 x 4 block is 24 of the cell's 48 pixels, so half the cell is ink and its value is 5.
    tablet.paint(0, 0, 6, 4, 254, 255, 255); // half of cell 0: nearly white is ink
    tablet.paint(6, 0, 6, 8, 255, 0, 0);     // cell (1,0): blue counts as white
    tablet.paint(0, 8, 6, 8, 0, 255, 255);   // cell (0,1): yellow is ink
    const TSamples s = SampleGrid(tablet.view());
    EXPECT_EQ(s[0], 5);
    EXPECT_EQ(s[20], 10);
    EXPECT_EQ(s[1], 0);
}

TEST(Sampler, largerTablet_cellsFollowSize_remainderUnread)
{
    // 9 x 12 cells; the 5 columns and 5 rows beyond the grid are never read.
    Image tablet(185, 245);
    tablet.paint(180, 0, 5, 245);
    tablet.paint(0, 240, 185, 5);
    // Cells are 185 / 20 = 9 by 245 / 20 = 12 pixels. The last cell starts at x 171, y 228, and
    // its top 6 of 12 rows are inked.
    tablet.paint(19 * 9, 19 * 12, 9, 6); // bottom-right cell, half inked
    TSamples expected = filled(10);
    // The bottom-right cell is column 19, row 19, so its index is 19 * 20 + 19 = 399.
    expected[399] = 5;
    EXPECT_EQ(SampleGrid(tablet.view()), expected);
}

TEST(Sampler, tooSmallTablet_throws)
{
    // Either side below 20 throws, while a 20 by 20 image works with one-pixel cells.
    EXPECT_THROW(SampleGrid(Image(19, 160).view()), SamplerError);
    EXPECT_THROW(SampleGrid(Image(120, 19).view()), SamplerError);
    EXPECT_EQ(SampleGrid(Image(20, 20).view()), filled(10));
}

TEST(CellValueTest, countsInTenthsRoundingHalvesToEven)
{
    struct Row { int white; std::int32_t value; };
    // The value is white * 10 / 48, rounded half to even. For example, 36 gives 7.5, which becomes
    // 8; 12 gives 2.5, which becomes 2; and 47 gives 9.79, which becomes 10.
    for (const Row& row : {Row{48, 10}, Row{47, 10}, Row{36, 8}, Row{24, 5}, Row{12, 2},
                           Row{1, 0}, Row{0, 0}, Row{31, 6}, Row{33, 7}}) {
        EXPECT_EQ(CellValue(row.white, 48), row.value) << row.white;
        // The same count drawn into one 6 x 8 cell of a tablet.
        Image tablet(120, 160);
        tablet.paint(6, 8, 6, 8);
        // Whitens the first row.white pixels of cell (1,1), six to a row.
        for (int i = 0; i < row.white; ++i)
            tablet.paint(6 + i % 6, 8 + i / 6, 1, 1, 255, 255, 255);
        EXPECT_EQ(SampleGrid(tablet.view())[1 * 20 + 1], row.value) << row.white;
    }
}
