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

// The band the shipped weights read well, measured on pen digits of writers
// they never saw (`ormiquent-trainer evaluate --sweep` and `--render
// band,bandcorner`; docs/training.md): the ink BandMinInkHeight to
// BandMaxInkHeight pixels high, and the centre of its bounding box,
// ((left + right + 1) / 2, (top + bottom + 1) / 2) over its first and last
// inked columns and rows, at most BandMaxOffsetX pixels across and
// BandMaxOffsetY up or down from the tablet's centre (60, 80).
// Centred, 90.6 % are read right at 100 to 105 pixels, 93 to 95 % from 105
// to 135, 91 to 93 % from there to filling the tablet (93.7 % at the guide's
// size); below 100 pixels it falls fast (83 % at 90 to 95, 58 % at 80 to
// 85). Moved 4 pixels across, 89 to 94 %, 8 pixels 81 to 90 %; up or down,
// 2 pixels 90 to 94 %, 4 pixels 87 to 93 %, 8 pixels 70 to 85 %: a grid cell
// is 6 pixels wide and 8 high. Anywhere inside the band 90.6 %; at its
// smallest size in a corner, 87.1 %.
constexpr int BandMinInkHeight = 100;
constexpr int BandMaxInkHeight = TabletHeight;
constexpr int BandMaxOffsetX = 4;
constexpr int BandMaxOffsetY = 3;
