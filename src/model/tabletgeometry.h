#pragma once
// The tablet the user draws on, as the weights expect it: its size in
// pixels, the width of its round pen, the guide box for where and how large
// to draw (centred in it, 110 to 140 pixels high, the weights read digits
// best), and the wider band they still read well.

constexpr int TabletWidth = 120;
constexpr int TabletHeight = 160;
constexpr int TabletPenWidth = 16;

// The guide's outline runs from (GuideLeft, GuideTop) to (GuideRight, GuideBottom).
constexpr int GuideLeft = 10;
constexpr int GuideTop = 10;
constexpr int GuideRight = 110;
constexpr int GuideBottom = 150;

// The guide's middle, where the middle of a digit's ink belongs: the
// tablet's centre.
constexpr double GuideCentreX = (GuideLeft + GuideRight) / 2.0;
constexpr double GuideCentreY = (GuideTop + GuideBottom) / 2.0;

// Sizes and places of a digit's ink (the bounding box of its ink pixels)
// that a set of weights reads well: leastHeight to greatestHeight pixels
// high, the box's middle, ((left + right + 1) / 2, (top + bottom + 1) / 2)
// over its first and last inked columns and rows, at most greatestOffsetX
// across and greatestOffsetY up or down from the guide's middle.
struct InkBand {
    int leastHeight;
    int greatestHeight;
    int greatestOffsetX;
    int greatestOffsetY;

    // Fit draws a digit this high: as far from either end of the band as it can be.
    constexpr double middleHeight() const { return (leastHeight + greatestHeight) / 2.0; }
};

// The band the shipped weights read well, measured on pen digits of writers
// they never saw (`ormiquent-trainer evaluate --sweep` and `--render
// band,bandcorner`; docs/training.md): the ink 100 pixels high to filling
// the tablet, its middle at most 4 pixels across and 3 up or down from the
// guide's. Centred, 90.6 % are read right at 100 to 105 pixels, 93 to 95 %
// from 105 to 135, 91 to 93 % from there to filling the tablet (93.7 % at
// the guide's size); below 100 pixels it falls fast (83 % at 90 to 95, 58 %
// at 80 to 85). Moved 4 pixels across, 89 to 94 %, 8 pixels 81 to 90 %; up
// or down, 2 pixels 90 to 94 %, 4 pixels 87 to 93 %, 8 pixels 70 to 85 %: a
// grid cell is 6 pixels wide and 8 high. Anywhere inside the band 90.6 %; at
// its smallest size in a corner, 87.1 %. Weights trained for another band
// need this measured again.
constexpr InkBand ReadWellBand{100, TabletHeight, 4, 3};
