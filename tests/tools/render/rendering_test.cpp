// Drawing digit images onto the tablet: pure black and white, placed where
// the trainer promises, with the tablet's 16-pixel pen.

#include "toolstest.h"

#include "guidefit.h"
#include "imagefolder.h"
#include "rendering.h"
#include "sampleset.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace {

struct InkExtent {
    int left = TabletImage::width, top = TabletImage::height, right = -1, bottom = -1;
    long pixels = 0;
};

InkExtent inkExtentOf(const TabletImage& tablet)
{
    InkExtent box;
    for (int y = 0; y < TabletImage::height; ++y)
        for (int x = 0; x < TabletImage::width; ++x)
            if (tablet.at(x, y)) {
                box.left = std::min(box.left, x);
                box.right = std::max(box.right, x);
                box.top = std::min(box.top, y);
                box.bottom = std::max(box.bottom, y);
                ++box.pixels;
            }
    return box;
}

bool onlyBlackAndWhite(const QImage& image)
{
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QRgb c = image.pixel(x, y);
            if (c != qRgb(0, 0, 0) && c != qRgb(255, 255, 255))
                return false;
        }
    return true;
}

} // namespace

TEST(Rendering, fitted_tabletSizedPicture_keptPixelForPixel)
{
    const QImage picture = tabletPicture({QRect(18, 40, 6, 8), QRect(60, 100, 30, 3)});
    const TabletImage tablet = renderFitted(digitFromImage(picture));
    EXPECT_EQ(toQImage(tablet), picture);
    // The sampler then sees exactly the two blocks: the first fills cell (3, 5).
    EXPECT_EQ(sampleTablet(tablet)[3 * 20 + 5], 0);
    EXPECT_EQ(sampleTablet(tablet), samplesOf(picture));
}

TEST(Rendering, fitted_smallImage_inkBoxScaledToFillAndCentred)
{
    // A 5 x 10 block of ink in a 28 x 28 image: scaled by 12 to 60 x 120,
    // centred on the 120 x 160 tablet.
    const TabletImage tablet = renderFitted(inkRectangle(28, 28, QRect(3, 9, 5, 10)));
    const InkExtent box = inkExtentOf(tablet);
    EXPECT_EQ(box.left, 30);
    EXPECT_EQ(box.right, 89);
    EXPECT_EQ(box.top, 20);
    EXPECT_EQ(box.bottom, 139);
    // Interpolated corners fall below half ink and stay white.
    EXPECT_GT(box.pixels, 60 * 120 - 80);
    EXPECT_TRUE(onlyBlackAndWhite(toQImage(tablet)));
}

TEST(Rendering, fitted_greyBelowHalf_isPaper)
{
    DigitImage image = inkRectangle(28, 28, QRect(10, 4, 4, 20));
    for (std::uint8_t& level : image.ink)
        level = level ? 127 : 0;
    EXPECT_EQ(inkExtentOf(renderFitted(image)).pixels, 0);
}

TEST(Rendering, pictures_whiteInkOnBlack_isInverted)
{
    QImage dark(28, 28, QImage::Format_Grayscale8);
    dark.fill(0);
    for (int y = 5; y < 20; ++y)
        dark.setPixel(14, y, qRgb(255, 255, 255));
    const DigitImage fromDark = digitFromImage(dark);
    EXPECT_EQ(fromDark.at(14, 10), 255);
    EXPECT_EQ(fromDark.at(3, 3), 0);

    QImage light = dark;
    light.invertPixels();
    const DigitImage fromLight = digitFromImage(light);
    EXPECT_EQ(fromLight.ink, fromDark.ink);
}

TEST(Rendering, pen_straightLine_drawnSixteenPixelsWideAndCentred)
{
    // A thick vertical bar thins to a vertical line, drawn again with the pen.
    const TabletImage tablet = renderWithPen(inkRectangle(28, 28, QRect(12, 4, 4, 20)), centredPlacement());
    const InkExtent box = inkExtentOf(tablet);
    EXPECT_NEAR(box.right - box.left + 1, 16, 1);
    EXPECT_NEAR(box.bottom - box.top + 1, 100 + 16, 1);
    EXPECT_NEAR((box.left + box.right + 1) / 2.0, TabletImage::width / 2.0, 1.0);
    EXPECT_NEAR((box.top + box.bottom + 1) / 2.0, TabletImage::height / 2.0, 1.0);
    EXPECT_TRUE(onlyBlackAndWhite(toQImage(tablet)));
}

TEST(Rendering, pen_placement_movesAndScalesTheDrawing)
{
    const DigitImage bar = inkRectangle(28, 28, QRect(12, 4, 4, 20));
    Placement small;
    small.strokeHeight = 40;
    small.horizontalShift = 0.0; // as far left and as high as the pen allows
    small.verticalShift = 0.0;
    const InkExtent box = inkExtentOf(renderWithPen(bar, small));
    EXPECT_EQ(box.left, 0);
    EXPECT_EQ(box.top, 0);
    EXPECT_NEAR(box.bottom - box.top + 1, 40 + 16, 1);

    Placement huge;
    huge.strokeHeight = 400; // cannot fit: shrunk to the tablet
    const InkExtent fitted = inkExtentOf(renderWithPen(bar, huge));
    EXPECT_GE(fitted.top, 0);
    EXPECT_LE(fitted.bottom, TabletImage::height - 1);
    EXPECT_GE(fitted.bottom - fitted.top + 1, TabletImage::height - 2);
}

TEST(Rendering, pen_blankImage_givesBlankTablet)
{
    const DigitImage blank = inkRectangle(28, 28, QRect());
    EXPECT_EQ(inkExtentOf(renderWithPen(blank, centredPlacement())).pixels, 0);
    EXPECT_EQ(sampleTablet(renderWithPen(blank, centredPlacement())), sampleTablet(TabletImage{}));
}

TEST(Rendering, randomPlacements_sameSeedSameDrawings)
{
    const DigitImage bar = inkRectangle(28, 28, QRect(12, 4, 4, 20));
    SeededRandom first(42), second(42);
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(renderWithPen(bar, randomPlacement(first)).inked, renderWithPen(bar, randomPlacement(second)).inked);
}

namespace {

// An "L" written with the pen: down the stem, then right along the foot.
// The tablet's y grows upwards: the foot is at y = 100, below the stem's top.
PenDigit penL()
{
    PenDigit digit;
    digit.label = 4;
    digit.writer = 1;
    digit.strokes = {{{100, 400}, {100, 250}, {100, 100}, {200, 100}}};
    return digit;
}

// Ink pixels in the rows of the box's top and bottom quarters.
std::pair<long, long> inkInTopAndBottomQuarters(const TabletImage& tablet, const InkExtent& box)
{
    long top = 0, bottom = 0;
    const int quarter = (box.bottom - box.top + 1) / 4;
    for (int y = box.top; y <= box.bottom; ++y)
        for (int x = 0; x < TabletImage::width; ++x)
            if (tablet.at(x, y)) {
                top += y < box.top + quarter;
                bottom += y > box.bottom - quarter;
            }
    return {top, bottom};
}

} // namespace

TEST(Rendering, penDigit_guide_uprightCentredAndInkOfGuideHeight)
{
    SeededRandom random(3);
    for (int i = 0; i < 20; ++i) {
        const TabletImage tablet = drawPenPath(penPathOf(penL()), guidePlacement(random));
        const InkExtent box = inkExtentOf(tablet);
        const int height = box.bottom - box.top + 1;
        EXPECT_GE(height, 110 - 1);
        EXPECT_LE(height, 140 + 1);
        // Proportions kept: the L is a third as wide as its path is high.
        EXPECT_NEAR(box.right - box.left + 1 - 16, (height - 16) / 3.0, 2.0);
        EXPECT_NEAR((box.left + box.right + 1) / 2.0, TabletImage::width / 2.0, 1.0);
        EXPECT_NEAR((box.top + box.bottom + 1) / 2.0, TabletImage::height / 2.0, 1.0);
        // The foot is drawn at the bottom, as written.
        const auto [top, bottom] = inkInTopAndBottomQuarters(tablet, box);
        EXPECT_GT(bottom, 2 * top);
    }
}

TEST(Rendering, drawingsOfOneHand_keepItsSizeAndPlace)
{
    // A hand that writes small in the top left corner goes on doing so.
    Placement hand;
    hand.strokeHeight = 60.0;
    hand.horizontalShift = 0.1;
    hand.verticalShift = 0.1;
    SeededRandom random(5);
    double smallest = 1e9, largest = 0.0;
    for (int i = 0; i < 30; ++i) {
        const InkExtent box = inkExtentOf(drawPenPath(penPathOf(penL()), drawingOfHand(hand, random)));
        const double pathHeight = box.bottom - box.top + 1 - 16;
        smallest = std::min(smallest, pathHeight);
        largest = std::max(largest, pathHeight);
        EXPECT_LT(box.left, 20);
        EXPECT_LT(box.top, 25);
    }
    EXPECT_GE(smallest, 60.0 * 0.92 - 2.0);
    EXPECT_LE(largest, 60.0 * 1.08 + 2.0);
    EXPECT_GT(largest - smallest, 2.0); // yet no two drawings are the same
}

TEST(Rendering, handPlaces_drawWhereAndHowLargeTheySay)
{
    // Ink heights are the pen's path plus the pen, give or take the turn;
    // "edge" is the ink's distance from the nearest side of the tablet,
    // "centre" how far the ink box's middle is from the tablet's.
    struct Row {
        HandPlace place;
        int lowest, highest; // ink height
        int edgeAtMost, centreAtMost;
        int spreadAtLeast; // between the smallest and the largest hand
    };
    const Row rows[] = {
        {HandPlace::Guide, 88 + 14, 140 + 18, 160, 20, 0},
        {HandPlace::Small, 35 + 14, 75 + 18, 160, 25, 0},
        {HandPlace::Large, 138, 160, 160, 20, 0},
        {HandPlace::OffCentre, 60 + 14, 110 + 18, 22, 160, 0},
        {HandPlace::Anywhere, 35 + 14, 160, 160, 160, 50},
    };
    for (const Row& row : rows) {
        const std::string name = handPlaceName(row.place);
        HandPlace parsed;
        ASSERT_TRUE(parseHandPlace(name, parsed));
        EXPECT_EQ(parsed, row.place);
        SeededRandom random(11);
        int lowest = 1000, highest = 0;
        for (int i = 0; i < 30; ++i) {
            const InkBox box = inkBoxOf(drawPenPath(penPathOf(penL()), handPlacement(row.place, random)));
            const int height = box.bottom - box.top + 1;
            lowest = std::min(lowest, height);
            highest = std::max(highest, height);
            const int edge = std::min({box.left, box.top, TabletImage::width - 1 - box.right,
                                       TabletImage::height - 1 - box.bottom});
            EXPECT_LE(edge, row.edgeAtMost) << name;
            const double centre = std::hypot((box.left + box.right + 1) / 2.0 - TabletImage::width / 2.0,
                                             (box.top + box.bottom + 1) / 2.0 - TabletImage::height / 2.0);
            EXPECT_LE(centre, row.centreAtMost) << name;
        }
        EXPECT_GE(lowest, row.lowest) << name;
        EXPECT_LE(highest, row.highest) << name;
        EXPECT_GE(highest - lowest, row.spreadAtLeast) << name;
    }
    HandPlace place;
    EXPECT_FALSE(parseHandPlace("corner", place));
}

TEST(Rendering, penDigit_guidePath_pathOfGuideHeight)
{
    SeededRandom random(4);
    for (int i = 0; i < 20; ++i) {
        const InkExtent box = inkExtentOf(drawPenPath(penPathOf(penL()), guidePathPlacement(random)));
        EXPECT_GE(box.bottom - box.top + 1, 110 + 16 - 1);
        EXPECT_LE(box.bottom - box.top + 1, 140 + 16 + 1);
    }
}

TEST(Rendering, penDigit_singlePointStroke_isADot)
{
    PenDigit dot = penL();
    dot.strokes.push_back({{300, 400}});
    dot.strokes.push_back({{300, 100}, {300, 100}});
    const PenPath path = penPathOf(dot);
    ASSERT_EQ(path.size(), 5u);
    EXPECT_EQ(path[3].ax, path[3].bx);
    EXPECT_EQ(path[4].ay, path[4].by);
    EXPECT_GT(inkExtentOf(drawPenPath(path, centredPlacement())).pixels, 0);
}

TEST(Rendering, wavered_bendsWithinItsAmount_andKeepsStrokesJoined)
{
    const PenPath path = penPathOf(penL());
    SeededRandom first(5), second(5);
    const PenPath bent = wavered(path, first, 0.04);
    const PenPath again = wavered(path, second, 0.04);
    ASSERT_EQ(bent.size(), path.size());
    ASSERT_EQ(again.size(), path.size());
    for (std::size_t i = 0; i < path.size(); ++i)
        EXPECT_TRUE(bent[i].ax == again[i].ax && bent[i].ay == again[i].ay && bent[i].bx == again[i].bx &&
                    bent[i].by == again[i].by);
    double largest = 0.0;
    for (std::size_t i = 0; i < path.size(); ++i) {
        largest = std::max({largest, std::fabs(bent[i].ax - path[i].ax), std::fabs(bent[i].ay - path[i].ay)});
        EXPECT_LE(std::fabs(bent[i].bx - path[i].bx), 0.04);
        if (i > 0) {
            EXPECT_EQ(bent[i].ax, bent[i - 1].bx);
            EXPECT_EQ(bent[i].ay, bent[i - 1].by);
        }
    }
    EXPECT_LE(largest, 0.04);
    EXPECT_GT(largest, 0.0);
}

// The styles a few hands add: what is added starts where the digit's own
// strokes are, keeps the path's height, and leaves other digits alone.
TEST(Rendering, styled_flagsSomeOnesBarsSomeSevensAndLeavesTheRest)
{
    const PenPath one = {{0.0, -0.5, 0.0, 0.5}};              // an upright line
    const PenPath seven = {{-0.3, -0.5, 0.3, -0.5}, {0.3, -0.5, -0.1, 0.5}};
    const PenPath four = penPathOf(penL());
    SeededRandom random(6);
    int flags = 0, bases = 0, bars = 0;
    for (int i = 0; i < 200; ++i) {
        const PenPath styledOne = styled(one, 1, random);
        for (std::size_t k = one.size(); k < styledOne.size(); ++k) {
            const PenSegment& added = styledOne[k];
            if (added.by == -0.5) { // a flag ends at the top
                ++flags;
                EXPECT_EQ(added.bx, 0.0);
                EXPECT_LT(added.ax, 0.0);
                EXPECT_GT(added.ay, -0.5);
                EXPECT_LT(added.ay, 0.0);
            } else { // a base lies across the foot
                ++bases;
                EXPECT_EQ(added.ay, 0.5);
                EXPECT_EQ(added.by, 0.5);
                EXPECT_LT(added.ax, 0.0);
                EXPECT_GT(added.bx, 0.0);
            }
        }
        const PenPath styledSeven = styled(seven, 7, random);
        ASSERT_LE(styledSeven.size(), seven.size() + 1);
        if (styledSeven.size() > seven.size()) {
            ++bars;
            const PenSegment& bar = styledSeven.back();
            EXPECT_EQ(bar.ay, bar.by);
            EXPECT_GT(bar.ay, -0.1);
            EXPECT_LT(bar.ay, 0.15);
            // The stem, where the bar crosses it, lies between its ends.
            const double stem = 0.3 - 0.4 * (bar.ay + 0.5);
            EXPECT_NEAR((bar.ax + bar.bx) / 2, stem, 1e-12);
        }
        EXPECT_EQ(styled(four, 4, random).size(), four.size());
    }
    // Most 1s and about half the 7s, never every one.
    EXPECT_GT(flags, 100);
    EXPECT_LT(flags, 180);
    EXPECT_GT(bases, 20);
    EXPECT_LT(bases, 90);
    EXPECT_GT(bars, 60);
    EXPECT_LT(bars, 140);
    // A 1 too wide for a single line is left as it is.
    const PenPath wideOne = {{-0.3, -0.5, 0.3, 0.5}};
    EXPECT_EQ(styled(wideOne, 1, random).size(), 1u);
}

TEST(Rendering, penDigits_cannotBeFitted)
{
    RenderRecipe recipe;
    recipe.renderings = {Rendering::Guide, Rendering::Fitted};
    EXPECT_THROW(buildSampleSet(PenDigitSet{penL()}, recipe), DataError);
    recipe.renderings = {Rendering::Guide, Rendering::Varied, Rendering::Styled, Rendering::Tablet};
    const SampleSet set = buildSampleSet(PenDigitSet{penL()}, recipe);
    EXPECT_EQ(set.size(), 4u);
    EXPECT_EQ(set.labels, (std::vector<int>{4, 4, 4, 4}));
}

// The trainer's Fit puts a drawing where the window's Fit puts it: the ink
// the band's middle height, on the guide's middle, by its pen path where
// that is known and by the picture's centre lines where it is not.
TEST(Rendering, guideFit_movesSmallLargeAndOffCentreDrawingsIntoTheGuide)
{
    struct Case {
        const char* name;
        double strokeHeight, horizontalShift, verticalShift;
    };
    const Case cases[] = {
        {"small in a corner", 40.0, 0.0, 0.0},
        {"large, at the right", 150.0, 1.0, 0.5},
        {"off centre", 100.0, 1.0, 0.8},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Placement placement;
        placement.strokeHeight = c.strokeHeight;
        placement.horizontalShift = c.horizontalShift;
        placement.verticalShift = c.verticalShift;
        const PenPath placed = placedOnTablet(penPathOf(penL()), placement);
        const TabletImage drawn = drawOnTablet(placed);
        ASSERT_FALSE(checkInk(inkBoxOf(drawn)).inside());

        const TabletImage byPath = fittedIntoGuide(drawn, placed);
        const InkBox ink = inkBoxOf(byPath);
        EXPECT_NEAR(ink.height(), ReadWellBand.middleHeight(), 2.0);
        EXPECT_NEAR(ink.centreX(), GuideCentreX, 1.0);
        EXPECT_NEAR(ink.centreY(), GuideCentreY, 1.0);
        EXPECT_TRUE(checkInk(ink).inside());
        // A fitted drawing stays as it is.
        EXPECT_EQ(fittedIntoGuide(byPath).inked, byPath.inked);

        // The centre lines of a thick stroke stop short of its corners by a
        // pixel or so, which the small drawing's fivefold scale widens.
        const InkBox byLines = inkBoxOf(fittedIntoGuide(drawn));
        EXPECT_TRUE(checkInk(byLines).inside());
        EXPECT_NEAR(byLines.left, ink.left, 6);
        EXPECT_NEAR(byLines.right, ink.right, 6);
        EXPECT_NEAR(byLines.top, ink.top, 2);
        EXPECT_NEAR(byLines.bottom, ink.bottom, 2);
    }
}

TEST(Rendering, guideFit_inkCutByTheTabletsEdge_staysCut)
{
    // A stroke down from above the tablet: its top was never drawn.
    const PenPath placed = {{60.0, -40.0, 60.0, 60.0}};
    const TabletImage fitted = fittedIntoGuide(drawOnTablet(placed), placed);
    const InkBox ink = inkBoxOf(fitted);
    EXPECT_NEAR(ink.height(), ReadWellBand.middleHeight(), 2.0);
    auto rowInk = [&fitted](int y) {
        int pixels = 0;
        for (int x = 0; x < TabletImage::width; ++x)
            pixels += fitted.at(x, y) ? 1 : 0;
        return pixels;
    };
    // The top edge is the tablet's old, straight edge; the bottom the pen's round end.
    EXPECT_GE(rowInk(ink.top), TabletPenWidth - 1);
    EXPECT_LT(rowInk(ink.bottom - 1), TabletPenWidth / 2);
}

// The sizes and places evaluate measures beside the guide: each band's ink
// height, and where on the tablet the digit lands.
TEST(Rendering, bands_drawTheInkHeightAndPlaceTheyName)
{
    struct Case {
        const char* name;
        int lowest, highest; // ink height, pixels
        bool centred;
    };
    const Case cases[] = {
        {"band50", 50, 80, true},     {"band80", 80, 110, true},    {"guide", 110, 140, true},
        {"band140", 140, 160, true},  {"offcentre", 80, 140, false}, {"anywhere", 50, 160, false},
    };
    const PenPath path = penPathOf(penL());
    for (const Case& c : cases) {
        Rendering rendering{};
        ASSERT_TRUE(parseRendering(c.name, rendering)) << c.name;
        EXPECT_EQ(renderingName(rendering), c.name);
        SeededRandom random(7);
        int lowest = 1000, highest = 0, leftOfCentre = 0, rightOfCentre = 0;
        for (int i = 0; i < 40; ++i) {
            const InkExtent box = inkExtentOf(drawPenPathAs(rendering, path, 4, random));
            const int height = box.bottom - box.top + 1;
            lowest = std::min(lowest, height);
            highest = std::max(highest, height);
            const double offsetX = (box.left + box.right + 1) / 2.0 - TabletImage::width / 2.0;
            const double offsetY = (box.top + box.bottom + 1) / 2.0 - TabletImage::height / 2.0;
            // Off centre means within a few pixels of an edge of the room.
            const int nearestEdge = std::min({box.left, box.top, TabletImage::width - 1 - box.right,
                                              TabletImage::height - 1 - box.bottom});
            if (c.centred) {
                EXPECT_NEAR(offsetX, 0.0, 1.0) << c.name;
                EXPECT_NEAR(offsetY, 0.0, 1.0) << c.name;
            } else if (std::string(c.name) == "offcentre") {
                EXPECT_LE(nearestEdge, 12) << c.name;
            }
            leftOfCentre += offsetX < -20;
            rightOfCentre += offsetX > 20;
        }
        EXPECT_GE(lowest, c.lowest - 1) << c.name;
        EXPECT_LE(highest, c.highest + 1) << c.name;
        // The draws spread over the band, not one size.
        EXPECT_GT(highest - lowest, (c.highest - c.lowest) / 2) << c.name;
        if (!c.centred) {
            EXPECT_GT(leftOfCentre, 3) << c.name;
            EXPECT_GT(rightOfCentre, 3) << c.name;
        }
    }
}

TEST(Rendering, full_touchesTheTabletsEdges)
{
    // A tall L fills the height; a wide bar, too wide for the tablet's
    // proportions, fills the width.
    SeededRandom random(8);
    const InkExtent tall = inkExtentOf(drawPenPathAs(Rendering::Full, penPathOf(penL()), 4, random));
    EXPECT_LE(tall.top, 1);
    EXPECT_GE(tall.bottom, TabletImage::height - 2);
    EXPECT_NEAR((tall.left + tall.right + 1) / 2.0, TabletImage::width / 2.0, 1.0);
    const InkExtent wide = inkExtentOf(drawPenPathAs(Rendering::Full, {{-1.0, -0.5, 1.0, 0.5}}, 7, random));
    EXPECT_LE(wide.left, 1);
    EXPECT_GE(wide.right, TabletImage::width - 2);
}

// Training over the wider band: sizes spread from 80 pixels of ink to the
// tablet's height, centred up and down; the filled tablet touched at top and
// bottom by a tall digit, which moves across; the styles on both.
TEST(Rendering, widerBandTraining_spreadsSizesFillsTheTabletAndAddsStyles)
{
    const PenPath l = penPathOf(penL());
    const PenPath one = {{0.0, -0.5, 0.0, 0.5}};
    // Ink per pixel of height: a flag or a base adds ink that slant and
    // wavering do not.
    auto inkPerHeight = [](const TabletImage& tablet) {
        const InkExtent box = inkExtentOf(tablet);
        return double(box.pixels) / (box.bottom - box.top + 1);
    };
    SeededRandom random(9);
    int lowest = 1000, highest = 0, movedLeft = 0, movedRight = 0;
    double plainest = 0.0;
    for (int i = 0; i < 40; ++i) {
        const InkExtent wide = inkExtentOf(drawPenPathAs(Rendering::Wide, l, 4, random));
        lowest = std::min(lowest, wide.bottom - wide.top + 1);
        highest = std::max(highest, wide.bottom - wide.top + 1);
        EXPECT_NEAR((wide.top + wide.bottom + 1) / 2.0, TabletImage::height / 2.0, 1.0);

        const InkExtent full = inkExtentOf(drawPenPathAs(Rendering::FullStyled, l, 4, random));
        EXPECT_LE(full.top, 1);
        EXPECT_GE(full.bottom, TabletImage::height - 2);
        const double offsetX = (full.left + full.right + 1) / 2.0 - TabletImage::width / 2.0;
        movedLeft += offsetX < -3;
        movedRight += offsetX > 3;

        plainest = std::max(plainest, inkPerHeight(drawPenPathAs(Rendering::Wide, one, 1, random)));
    }
    EXPECT_GE(lowest, 80 - 4);
    EXPECT_LE(highest, TabletImage::height);
    EXPECT_GT(highest - lowest, 50);
    EXPECT_GT(movedLeft, 3);
    EXPECT_GT(movedRight, 3);

    for (Rendering rendering : {Rendering::WideStyled, Rendering::FullStyled}) {
        int styledOnes = 0;
        for (int i = 0; i < 40; ++i)
            styledOnes += inkPerHeight(drawPenPathAs(rendering, one, 1, random)) > plainest;
        EXPECT_GT(styledOnes, 15) << renderingName(rendering);
        EXPECT_LT(styledOnes, 40) << renderingName(rendering);
    }
}

// The band the tablet checks, as the trainer draws in it: every drawing
// inside, the corners at its edge.
TEST(Rendering, band_drawsInsideTheBand_andCornerAtItsEdge)
{
    const PenPath path = penPathOf(penL());
    SeededRandom random(10);
    int largestX = 0, largestY = 0, lowest = 1000, highest = 0;
    for (int i = 0; i < 60; ++i) {
        const TabletImage tablet = drawPenPathAs(Rendering::Band, path, 4, random);
        const InkBounds ink = inkBoundsOf(tablet);
        const int height = ink.bottom - ink.top + 1;
        lowest = std::min(lowest, height);
        highest = std::max(highest, height);
        const double offsetX = ink.centreX() - TabletWidth / 2.0;
        const double offsetY = ink.centreY() - TabletHeight / 2.0;
        EXPECT_LE(std::fabs(offsetX), ReadWellBand.greatestOffsetX + 1.0);
        EXPECT_LE(std::fabs(offsetY), ReadWellBand.greatestOffsetY + 1.0);
        largestX = std::max(largestX, int(std::lround(std::fabs(offsetX))));
        largestY = std::max(largestY, int(std::lround(std::fabs(offsetY))));

        const InkBounds corner = inkBoundsOf(drawPenPathAs(Rendering::BandCorner, path, 4, random));
        EXPECT_NEAR(corner.bottom - corner.top + 1, ReadWellBand.leastHeight + 2.5, 3.5);
        EXPECT_NEAR(std::fabs(corner.centreX() - TabletWidth / 2.0), ReadWellBand.greatestOffsetX, 1.0);
        EXPECT_NEAR(std::fabs(corner.centreY() - TabletHeight / 2.0), ReadWellBand.greatestOffsetY, 1.0);
    }
    EXPECT_GE(lowest, ReadWellBand.leastHeight - 1);
    EXPECT_LE(highest, ReadWellBand.greatestHeight);
    EXPECT_GT(highest - lowest, (ReadWellBand.greatestHeight - ReadWellBand.leastHeight) / 2);
    EXPECT_GE(largestX, ReadWellBand.greatestOffsetX - 1);
    EXPECT_GE(largestY, ReadWellBand.greatestOffsetY - 1);
}

TEST(Rendering, moved_keepsTheInkAndLosesWhatLeavesTheTablet)
{
    TabletImage tablet;
    drawPenLine(tablet, 20, 30, 20, 60);
    const InkBounds ink = inkBoundsOf(tablet);
    EXPECT_EQ(ink.left, 12);
    EXPECT_EQ(ink.right, 27);
    EXPECT_TRUE(fitsMoved(ink, -12, 0));
    EXPECT_FALSE(fitsMoved(ink, -13, 0));
    EXPECT_FALSE(fitsMoved(ink, 0, TabletHeight - ink.bottom));

    const InkBounds right = inkBoundsOf(moved(tablet, 5, -7));
    EXPECT_EQ(right.left, ink.left + 5);
    EXPECT_EQ(right.top, ink.top - 7);
    EXPECT_EQ(right.bottom, ink.bottom - 7);
    // Half of the line moved past the left edge is gone; what is left stays.
    const InkBounds cut = inkBoundsOf(moved(tablet, -20, 0));
    EXPECT_EQ(cut.left, 0);
    EXPECT_EQ(cut.right, 7);
    EXPECT_TRUE(inkBoundsOf(TabletImage{}).empty());
}
