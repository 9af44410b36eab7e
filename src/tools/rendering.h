#pragma once
// Puts a digit image onto the tablet the way a user would have drawn it.

#include <vector>

#include "digitimage.h"
#include "seededrandom.h"
#include "tabletimage.h"

// The tablet's pen: 16 pixels wide, round.
constexpr double PenWidth = 16.0;

// Where and how large a digit is drawn. Sizes are in tablet pixels and
// measure the pen's path, not the ink around it.
struct Placement {
    double strokeHeight = 100.0;   // height of the pen's path
    double widthFactor = 1.0;      // horizontal stretch of the digit's shape
    double slant = 0.0;            // horizontal shift per pixel of height; > 0 leans right
    double rotation = 0.0;         // radians, clockwise
    double horizontalShift = 0.5;  // 0 = as far left as fits, 1 = as far right
    double verticalShift = 0.5;    // 0 = as high as fits, 1 = as low as fits
};

// The placement a careful user chooses: upright, centred, most of the height.
Placement centredPlacement();

// A placement as users draw: small to nearly filling the tablet, narrow or
// wide, slanted, slightly turned, anywhere that fits.
Placement randomPlacement(SeededRandom& random);

// The image's ink (levels of 128 and more) scaled without distortion so its
// bounding box fits a 100 x 120 box centred on the tablet. A pure
// black-and-white picture of the tablet's own size comes out as it went in.
TabletImage renderFitted(const DigitImage& image);

// A line of the pen's path in shape units: centred on the path's bounding
// box, whose height is 1. A dot has both ends equal.
struct PenSegment {
    double ax, ay, bx, by;
};
using PenPath = std::vector<PenSegment>;

// The centre lines of the image's strokes (ink levels of 128 and more,
// thinned to one pixel). Empty for an image without ink.
PenPath penPathOf(const DigitImage& image);

// The path drawn with the tablet's 16-pixel round pen at placement, shrunk
// where it would not fit the tablet. An empty path gives a blank tablet.
TabletImage drawPenPath(const PenPath& path, const Placement& placement);

// The image's strokes thinned to their centre lines and drawn again with the
// tablet's 16-pixel round pen at placement. An image without ink gives a
// blank tablet.
TabletImage renderWithPen(const DigitImage& image, const Placement& placement);
