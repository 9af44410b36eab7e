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
// writers' digits (writers 5, 10 ... 30; 1,499 digits) drawn upright with
// the pen, centred, at each ink height from 94 to 160 pixels (narrowed where
// the tablet's width would not hold them), and 125 pixels high at each
// offset of up to 10 pixels from the guide's middle. The band is where they
// are read at least 90 % as well as at the best height (95.3 % right at
// 114 to 120 pixels): 85.9 % at 100 pixels (80.3 % at 98), 86.8 % at 156
// (85.3 % at 158); 87.6 % and 87.4 % 9 pixels left and right (85.2 % at 10),
// 87.9 % and 86.1 % 8 pixels up and down (85.4 % and 83.3 % at 9). Weights
// trained for another band need this measured again.
constexpr InkBand ReadWellBand{100, 156, 9, 8};
