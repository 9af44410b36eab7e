// The trainer redraws digits with its own pen (round discs stamped along the
// line) while the window draws with the painter's: the two must give the
// sampler the same cells, or the weights would learn drawings no user makes.

#include "toolstest.h"

#include <cstdlib>

#include "rendering.h"
#include "tablet.h"
#include "tabletimage.h"

namespace {

struct Stroke {
    const char* name;
    QPoint from;
    QPoint to;
};

// Dots, short and long lines, both diagonals, and strokes the edges clip.
// The window inks nothing for a press without a move, so its dots are the
// smallest moves.
const Stroke Strokes[] = {
    {"dot", {60, 80}, {61, 80}},
    {"dotDown", {60, 80}, {60, 81}},
    {"dotInCorner", {2, 3}, {3, 4}},
    {"shortAcross", {40, 70}, {47, 70}},
    {"shortDown", {70, 40}, {70, 46}},
    {"longAcross", {12, 30}, {108, 30}},
    {"longDown", {55, 8}, {55, 150}},
    {"diagonalDown", {15, 20}, {105, 140}},
    {"diagonalUp", {20, 150}, {100, 15}},
    {"shallow", {10, 60}, {110, 85}},
    {"steep", {50, 5}, {70, 155}},
    {"clippedLeft", {-20, 50}, {30, 50}},
    {"clippedRightAndBottom", {90, 120}, {140, 190}},
    {"alongTopEdge", {0, 0}, {119, 0}},
    {"outsideButInkReachesIn", {-6, 40}, {-6, 120}},
};

TSamples windowCells(const Stroke& stroke)
{
    Tablet tablet;
    tablet.resize(TabletWidth, TabletHeight);
    tablet.fillWithBrush();
    tablet.setPenWidth(TabletPenWidth);
    tablet.moveTo(stroke.from);
    tablet.lineTo(stroke.to);
    return samplesOf(tablet.image());
}

TSamples trainerCells(const Stroke& stroke)
{
    TabletImage tablet;
    // The painter's aliased 16-pixel pen inks pixels x - 8 to x + 7 about a
    // point x: centred on the pixels' corner, not on pixel x's centre.
    drawPenLine(tablet, stroke.from.x(), stroke.from.y(), stroke.to.x(), stroke.to.y());
    return sampleTablet(tablet);
}

} // namespace

TEST(Pens, trainerAndWindow_giveTheSameCells_withinOneTenth)
{
    for (const Stroke& stroke : Strokes) {
        const TSamples window = windowCells(stroke);
        const TSamples trainer = trainerCells(stroke);
        int inked = 0;
        for (std::size_t i = 0; i < window.size(); ++i) {
            EXPECT_LE(std::abs(window[i] - trainer[i]), 1)
                << stroke.name << ": column " << i / GridSize << ", row " << i % GridSize << ": window "
                << window[i] << ", trainer " << trainer[i];
            inked += window[i] < 10;
        }
        EXPECT_GT(inked, 0) << stroke.name << " left no ink";
    }
}
