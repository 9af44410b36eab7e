#pragma once
// Puts a digit image onto the tablet the way a user would have drawn it.

#include <string>
#include <vector>

#include "digitimage.h"
#include "pendigits.h"
#include "seededrandom.h"
#include "tabletgeometry.h"
#include "tabletimage.h"

// The tablet's round pen.
constexpr double PenWidth = TabletPenWidth;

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

// The size users draw inside the tablet's guide: centred and upright, the
// ink 110 to 140 pixels high (the pen's path 16 pixels less), as wide as the
// digit's own proportions make it.
Placement guidePlacement(SeededRandom& random);

// Centred and upright with the pen's path, not the ink, 110 to 140 pixels high.
Placement guidePathPlacement(SeededRandom& random);

// Centred and upright, the ink lowest to highest pixels high (shrunk only if
// it would not fit the tablet).
Placement inkHeightPlacement(SeededRandom& random, double lowest, double highest);

// Centred and upright, as large as the tablet holds: the ink touches its top
// and bottom, or both sides for a digit wider than the tablet's proportions.
Placement fillingPlacement();

// Upright, the ink 80 to 140 pixels high, pushed towards one side or into a
// corner: as far as the room left allows, or nearly.
Placement offCentrePlacement(SeededRandom& random);

// Upright, the ink 50 to 160 pixels high, anywhere the tablet holds it.
Placement anywherePlacement(SeededRandom& random);

// A hand's variation inside the guide: guide sizes a little either way,
// narrower or wider, slanted either way, slightly turned, a few pixels off
// centre.
Placement variedPlacement(SeededRandom& random);

// Where and how large a hand draws, for trying teaching on hands the guide
// does not hold.
enum class HandPlace {
    Guide,     // inside the guide, as variedPlacement gives
    Small,     // the pen's path 35 to 75 pixels high, near the middle
    Large,     // filling the tablet: the path 125 pixels high and more, wide
    OffCentre, // 60 to 110 pixels high, against an edge or in a corner
    Anywhere,  // any size from small to filling the tablet, anywhere it fits
};

// A hand's habits at place: its size and place as above, with the width,
// slant and turn variedPlacement gives.
Placement handPlacement(HandPlace place, SeededRandom& random);

// Parses "guide", "small", "large", "offcentre" or "anywhere"; false for
// anything else.
bool parseHandPlace(const std::string& text, HandPlace& place);

// The name parseHandPlace reads.
const char* handPlaceName(HandPlace place);

// A hand's variation over the wider band the weights read: the ink 80 to 160
// pixels high, narrower or wider, slanted either way, slightly turned,
// centred up and down and a little off centre across (only a narrow digit,
// such as a 1, has room to move far).
Placement widePlacement(SeededRandom& random);

// A hand's variation as large as the tablet holds: narrower or wider,
// slanted, slightly turned, anywhere in the middle half of the room left (a
// tall narrow digit has room across, a wide one up and down).
Placement fillingVariedPlacement(SeededRandom& random);

// One drawing by a hand whose habits are hand (a placement such as
// variedPlacement gives): a person keeps their size, slant and place from one
// drawing to the next, give or take a few percent of the size, a little slant
// and turn, and a few pixels of place.
Placement drawingOfHand(const Placement& hand, SeededRandom& random);

// The image's ink (levels of 128 and more) scaled without distortion so its
// bounding box fits a 100 x 120 box centred on the tablet. A pure
// black-and-white picture of the tablet's own size comes out as it went in.
TabletImage renderFitted(const DigitImage& image);

// A line of the pen's path in shape units: centred on the path's bounding
// box, whose height is 1 (or, placed on the tablet, in tablet pixels). A dot
// has both ends equal.
struct PenSegment {
    double ax, ay, bx, by;
};
using PenPath = std::vector<PenSegment>;

// The centre lines of the image's strokes (ink levels of 128 and more,
// thinned to one pixel). Empty for an image without ink.
PenPath penPathOf(const DigitImage& image);

// The centre lines of a drawing on the tablet (its ink thinned to one
// pixel), in tablet pixels: drawn again with the pen, they give about the
// same ink. Empty for a blank tablet.
PenPath centreLinesOf(const TabletImage& tablet);

// The strokes of a pen digit as the pen's path, upside up: each stroke's
// points joined in writing order, a single point a dot.
PenPath penPathOf(const PenDigit& digit);

// The path bent by a smooth random displacement, at most amount of its height
// anywhere: a hand that wavers. Joined segments stay joined.
PenPath wavered(const PenPath& path, SeededRandom& random, double amount);

// The path with a style some hands add to a digit and the data sets rarely
// show, drawn at random: a 1 drawn as one upright line gets a flag at its top
// (and now and then a base), a 7 a bar across its stem. Other digits, and
// 1s and 7s the style does not fit, come back as they are.
PenPath styled(const PenPath& path, int label, SeededRandom& random);

// A line of the tablet's round pen from (ax, ay) to (bx, by) in tablet
// pixels, pixel (x, y) covering [x, x + 1) x [y, y + 1); clipped at the
// edges. Equal ends give a dot.
void drawPenLine(TabletImage& tablet, double ax, double ay, double bx, double by);

// The path at placement in tablet pixels, shrunk where it would not fit the
// tablet with the pen's width.
PenPath placedOnTablet(const PenPath& path, const Placement& placement);

// Lines in tablet pixels drawn with the tablet's 16-pixel round pen.
TabletImage drawOnTablet(const PenPath& onTablet);

// The path drawn with the tablet's 16-pixel round pen at placement, shrunk
// where it would not fit the tablet. An empty path gives a blank tablet.
TabletImage drawPenPath(const PenPath& path, const Placement& placement);

// The image's strokes thinned to their centre lines and drawn again with the
// tablet's 16-pixel round pen at placement. An image without ink gives a
// blank tablet.
TabletImage renderWithPen(const DigitImage& image, const Placement& placement);

// The path drawn upright anywhere inside the band the tablet checks
// (ReadWellBand): the ink leastHeight to greatestHeight pixels high, its
// centre moved by whole pixels up to greatestOffsetX across and
// greatestOffsetY up or down, no further than the tablet has room for.
// placed, when given, gets the path as it lies on the tablet.
TabletImage drawInBand(const PenPath& path, SeededRandom& random, PenPath* placed = nullptr);

// The same at the band's hardest spot: its smallest size (the ink
// leastHeight to leastHeight + 5 pixels high) moved to one of its four
// corners.
TabletImage drawAtBandCorner(const PenPath& path, SeededRandom& random, PenPath* placed = nullptr);
