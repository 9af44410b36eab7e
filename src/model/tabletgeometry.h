#pragma once
// The tablet the user draws on, as the weights expect it: its size in
// pixels, the width of its round pen, the guide box for where and how large
// to draw (the weights are trained on digits drawn centred in it, 110 to 140
// pixels high), and the band of sizes and places the weights read well.

constexpr int TabletWidth = 120;
constexpr int TabletHeight = 160;
constexpr int TabletPenWidth = 16;

// The guide's outline runs from (GuideLeft, GuideTop) to (GuideRight, GuideBottom).
constexpr int GuideLeft = 10;
constexpr int GuideTop = 10;
constexpr int GuideRight = 110;
constexpr int GuideBottom = 150;

// The guide's middle, where the middle of a digit's ink belongs.
constexpr double GuideCentreX = (GuideLeft + GuideRight) / 2.0;
constexpr double GuideCentreY = (GuideTop + GuideBottom) / 2.0;

// Sizes and places of a digit's ink (the bounding box of its ink pixels)
// that a set of weights reads well: leastHeight to greatestHeight pixels
// high, the box's middle at most greatestOffsetX across and greatestOffsetY
// up or down from the guide's middle.
struct InkBand {
    int leastHeight;
    int greatestHeight;
    int greatestOffsetX;
    int greatestOffsetY;

    // Fit draws a digit this high: as far from either end of the band as it can be.
    constexpr double middleHeight() const { return (leastHeight + greatestHeight) / 2.0; }
};

// The band of the shipped weights, measured, not chosen: the held-out pen
// writers' digits (writers 5, 10 ... 30, 1,499 digits) drawn upright with the
// pen at each ink height from 94 to 152 pixels, centred, and at offsets of up
// to 12 pixels from the guide's middle at 100, 125 and 140 pixels high. The
// band is where they are read at least 90 % as well as at the best height
// (94.3 % right at 114 pixels): 85.5 % at 100 pixels, 84.9 % at 144; at 125
// pixels, 84.4 % 10 pixels left, 86.9 % 8 right, 85.4 % 8 up, 87.4 % 6 down.
// Weights trained for another band need this measured again.
constexpr InkBand ReadWellBand{100, 144, 9, 7};
