#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "inkfit.h"

namespace {

constexpr double pen = TabletPenWidth;

// A white 24-bit bitmap with padded rows, inked where painted.
struct Bitmap {
    Bitmap(int w, int h) : width(w), height(h), bytesPerLine(3 * w + 4), bits(std::size_t(bytesPerLine * h), 255) {}
    void paint(int x, int y, std::uint8_t blue, std::uint8_t green = 0, std::uint8_t red = 0)
    {
        std::uint8_t* p = &bits[std::size_t(y * bytesPerLine + 3 * x)];
        p[0] = blue;
        p[1] = green;
        p[2] = red;
    }
    BgrView view() const { return {bits.data(), width, height, bytesPerLine}; }
    int width, height;
    std::ptrdiff_t bytesPerLine;
    std::vector<std::uint8_t> bits;
};

// The ink of a path whose box is ink less the pen, once moved: the moved
// path's box grown by the pen's radius, out to whole pixels.
InkBox moved(const InkBox& ink, const FitMove& move)
{
    const double r = pen / 2;
    return InkBox{int(std::floor(move.x(ink.left + r) - r)), int(std::floor(move.y(ink.top + r) - r)),
                  int(std::ceil(move.x(ink.right - r) + r)), int(std::ceil(move.y(ink.bottom - r) + r))};
}

} // namespace

TEST(InkBox, boundsEveryPixelTheSamplerDoesNotCountAsWhite)
{
    Bitmap bitmap(120, 160);
    EXPECT_TRUE(inkBoxOf(bitmap.view()).empty());
    bitmap.paint(30, 40, 0);
    bitmap.paint(90, 41, 254, 255, 255); // nearly white is ink to the sampler
    bitmap.paint(5, 150, 255, 0, 0);     // blue is white to it
    bitmap.paint(50, 120, 0, 255, 255);
    const InkBox box = inkBoxOf(bitmap.view());
    EXPECT_EQ(box.left, 30);
    EXPECT_EQ(box.top, 40);
    EXPECT_EQ(box.right, 91);
    EXPECT_EQ(box.bottom, 121);
    EXPECT_EQ(box.width(), 61);
    EXPECT_EQ(box.height(), 81);
}

struct CheckCase {
    const char* name;
    InkBox ink;
    bool small, large, offCentre;
};

class BandCheckTest : public testing::TestWithParam<CheckCase> {};

TEST_P(BandCheckTest, saysWhatIsAmiss)
{
    const CheckCase& c = GetParam();
    // A band of its own: the rule, not the shipped weights' figures.
    const InkBand band{100, 140, 10, 8};
    const BandCheck check = checkInk(c.ink, band);
    EXPECT_EQ(check.small, c.small);
    EXPECT_EQ(check.large, c.large);
    EXPECT_EQ(check.offCentre, c.offCentre);
    EXPECT_EQ(check.inside(), !c.small && !c.large && !c.offCentre);
}

// The guide's middle is (60, 80).
INSTANTIATE_TEST_SUITE_P(Ink, BandCheckTest, testing::Values(
    CheckCase{"noInk",               {},                 false, false, false},
    CheckCase{"guideSize",           {20, 20, 100, 140}, false, false, false},
    CheckCase{"leastHeight",         {30, 30, 90, 130},  false, false, false},
    CheckCase{"belowLeast",          {30, 31, 90, 130},  true,  false, false},
    CheckCase{"greatestHeight",      {20, 10, 100, 150}, false, false, false},
    CheckCase{"aboveGreatest",       {20, 10, 100, 151}, false, true,  false},
    CheckCase{"tenRight",            {30, 20, 110, 140}, false, false, false},
    CheckCase{"elevenLeft",          {0, 20, 98, 140},   false, false, true},
    CheckCase{"nineDown",            {20, 29, 100, 149}, false, false, true},
    CheckCase{"smallInACorner",      {0, 0, 40, 50},     true,  false, true},
    CheckCase{"fillingTheTablet",    {0, 0, 120, 160},   false, true,  false}),
    [](const testing::TestParamInfo<CheckCase>& info) { return std::string(info.param.name); });

struct FitCase {
    const char* name;
    InkBox ink;
    double scale; // expected; 0 for "whatever brings it to the band's middle"
};

class FitTest : public testing::TestWithParam<FitCase> {};

TEST_P(FitTest, putsTheInkInTheBandsMiddle_andAFittedDrawingStays)
{
    const FitCase& c = GetParam();
    const FitMove move = fitIntoBand(c.ink, pen);
    if (c.scale != 0.0) {
        EXPECT_DOUBLE_EQ(move.scale, c.scale);
    }
    const InkBox after = moved(c.ink, move);
    // Centred on the guide's middle, to the pixel the rounding allows.
    EXPECT_NEAR(after.centreX(), GuideCentreX, 1.0);
    EXPECT_NEAR(after.centreY(), GuideCentreY, 1.0);
    // As high as the band's middle, unless the guide's width holds it lower
    // or it is a dot.
    const double guideWidth = GuideRight - GuideLeft;
    if (c.ink.height() - pen >= 1.0 && after.width() < guideWidth - 1.0) {
        EXPECT_NEAR(after.height(), ReadWellBand.middleHeight(), 1.5);
        EXPECT_TRUE(checkInk(after).inside());
    }
    EXPECT_LE(after.width(), guideWidth + 1);
    EXPECT_FALSE(checkInk(after).offCentre);

    // Fit again: nothing moves.
    const FitMove again = fitIntoBand(after, pen);
    EXPECT_TRUE(again.isIdentity()) << again.scale << " " << again.dx << " " << again.dy;
}

INSTANTIATE_TEST_SUITE_P(Ink, FitTest, testing::Values(
    // A small digit in the middle: the path grows, the pen does not.
    FitCase{"small",            {40, 55, 80, 105},   (ReadWellBand.middleHeight() - pen) / (50 - pen)},
    FitCase{"smallInACorner",   {0, 0, 36, 46},      0},
    FitCase{"large",            {5, 2, 115, 158},    0},
    FitCase{"offCentreRight",   {50, 20, 118, 142},  0},
    // Cut off by the tablet's edges all round: the visible ink is what counts.
    FitCase{"touchingAllEdges", {0, 0, 120, 160},    (ReadWellBand.middleHeight() - pen) / (160 - pen)},
    // Wide and low: the guide's width, not the band's height, sets the size.
    FitCase{"wide",             {2, 60, 118, 100},   (GuideRight - GuideLeft - pen) / (116 - pen)},
    // A tall thin 1: only the height counts.
    FitCase{"thinOne",          {70, 40, 86, 120},   (ReadWellBand.middleHeight() - pen) / (80 - pen)},
    // A dot: nothing to scale, it only moves.
    FitCase{"dot",              {4, 130, 20, 146},   1.0},
    FitCase{"dotAtTheMiddle",   {52, 72, 68, 88},    1.0}),
    [](const testing::TestParamInfo<FitCase>& info) { return std::string(info.param.name); });

TEST(Fit, alreadyFittedOrBlank_isIdentity)
{
    EXPECT_TRUE(fitIntoBand(InkBox{}, pen).isIdentity());
    const int h = int(ReadWellBand.middleHeight());
    const InkBox fitted{30, 80 - h / 2, 90, 80 - h / 2 + h};
    EXPECT_TRUE(fitIntoBand(fitted, pen).isIdentity());
    // A pixel either way of the middle still fits.
    EXPECT_TRUE(fitIntoBand(InkBox{fitted.left + 1, fitted.top + 1, fitted.right + 1, fitted.bottom + 2}, pen)
                    .isIdentity());
}

TEST(Fit, rightSizeOffCentre_onlyMoves)
{
    const int h = int(ReadWellBand.middleHeight());
    const FitMove move = fitIntoBand(InkBox{0, 0, 60, h}, pen);
    EXPECT_EQ(move.scale, 1.0);
    EXPECT_DOUBLE_EQ(move.dx, GuideCentreX - 30);
    EXPECT_DOUBLE_EQ(move.dy, GuideCentreY - h / 2.0);
}
