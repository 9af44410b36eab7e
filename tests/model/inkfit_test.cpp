#include <gtest/gtest.h>

#include <algorithm>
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

// A drawing as the tablet holds it, in the terms ink is measured in: its
// path's box, drawn with the round pen, cut by the tablet's edges as they
// were when it was drawn (moved with it), and by the tablet's edges now.
struct PathDrawing {
    double left, top, right, bottom; // the path's box

    InkBox ink(const FitMove& move = FitMove{}) const
    {
        const double r = pen / 2;
        const double l = std::max({move.x(left) - r, move.x(0), 0.0});
        const double t = std::max({move.y(top) - r, move.y(0), 0.0});
        const double rr = std::min({move.x(right) + r, move.x(TabletWidth), double(TabletWidth)});
        const double b = std::min({move.y(bottom) + r, move.y(TabletHeight), double(TabletHeight)});
        if (rr <= l || b <= t)
            return InkBox{};
        // Pixels whose middles the ink covers.
        return InkBox{int(std::round(l)), int(std::round(t)), int(std::round(rr)), int(std::round(b))};
    }
};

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

void PrintTo(const CheckCase& c, std::ostream* os) { *os << c.name; }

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
    PathDrawing drawing;
    enum Size { ByHeight, ByWidth, Kept } size; // what sets its size: the band's middle, the guide's width, or nothing (a dot)
};

void PrintTo(const FitCase& c, std::ostream* os) { *os << c.name; }

class FitTest : public testing::TestWithParam<FitCase> {};

TEST_P(FitTest, putsTheInkInTheBandsMiddle_andAFittedDrawingStays)
{
    const FitCase& c = GetParam();
    const PathDrawing& drawing = c.drawing;
    int redrawn = 0;
    const FitMove move = fitDrawing(drawing.ink(), [&](const FitMove& m) {
        ++redrawn;
        return drawing.ink(m);
    }, pen);
    EXPECT_GE(redrawn, 1);
    // Only the path scales, so a dot keeps its size.
    if (drawing.bottom == drawing.top && drawing.right == drawing.left) {
        EXPECT_EQ(move.scale, 1.0);
    }
    const InkBox after = drawing.ink(move);
    EXPECT_NEAR(after.centreX(), GuideCentreX, 1.0);
    EXPECT_NEAR(after.centreY(), GuideCentreY, 1.0);
    const double widest = TabletWidth - 1;
    if (c.size == FitCase::ByHeight) {
        EXPECT_NEAR(after.height(), ReadWellBand.middleHeight(), 2.0);
        EXPECT_TRUE(checkInk(after).inside());
    } else if (c.size == FitCase::ByWidth) {
        EXPECT_NEAR(after.width(), widest, 2.0);
    }
    EXPECT_LE(after.width(), widest + 1);
    EXPECT_FALSE(checkInk(after).offCentre);

    // Fit again: nothing moves, nothing is redrawn.
    EXPECT_TRUE(fitIntoBand(after, pen).isIdentity());
    redrawn = 0;
    EXPECT_TRUE(fitDrawing(after, [&](const FitMove&) { return ++redrawn, after; }, pen).isIdentity());
    EXPECT_EQ(redrawn, 0);
}

INSTANTIATE_TEST_SUITE_P(Ink, FitTest, testing::Values(
    FitCase{"smallInTheMiddle",   {50, 65, 70, 95},     FitCase::ByHeight},
    FitCase{"smallInACorner",     {8, 8, 28, 38},       FitCase::ByHeight},
    FitCase{"large",              {12, 9, 108, 151},    FitCase::ByHeight},
    FitCase{"offCentreRight",     {80, 30, 112, 134},   FitCase::ByHeight},
    // Drawn past every edge: the tablet cut the ink, and the cut stays.
    FitCase{"pastEveryEdge",      {-10, -20, 130, 185}, FitCase::ByHeight},
    FitCase{"pastTheBottom",      {40, 60, 80, 230},    FitCase::ByHeight},
    // Wide and low: the tablet's width, not the band's height, sets the size.
    FitCase{"wide",               {20, 70, 100, 90},    FitCase::ByWidth},
    // A tall thin 1: only the height counts.
    FitCase{"thinOne",            {78, 48, 78, 112},    FitCase::ByHeight},
    // A dot: nothing to scale, it only moves.
    FitCase{"dot",                {12, 138, 12, 138},   FitCase::Kept}),
    [](const testing::TestParamInfo<FitCase>& info) { return std::string(info.param.name); });

TEST(Fit, movesCompose)
{
    const FitMove first{2.0, 10.0, -4.0};
    const FitMove second{0.5, 3.0, 7.0};
    const FitMove both = first.then(second);
    EXPECT_DOUBLE_EQ(both.x(5.0), second.x(first.x(5.0)));
    EXPECT_DOUBLE_EQ(both.y(-3.0), second.y(first.y(-3.0)));
}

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
