#pragma once
// Where a drawing's ink lies, whether the weights read it well there, and
// the move that puts it where they do. The guide, its Fit command and the
// trainer all measure a drawing by these rules.

#include <functional>

#include "sampler.h"
#include "tabletgeometry.h"

// The bounding box of a drawing's ink pixels, in pixels: right and bottom
// are one past the last inked column and row. Empty when there is no ink.
struct InkBox {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;

    bool empty() const { return right <= left || bottom <= top; }
    int width() const { return right - left; }
    int height() const { return bottom - top; }
    double centreX() const { return (left + right) / 2.0; }
    double centreY() const { return (top + bottom) / 2.0; }
};

// The ink of bitmap: every pixel the sampler does not count as white, that
// is whose blue byte is below 255.
InkBox inkBoxOf(const BgrView& bitmap);

// What is amiss with ink against band; nothing for ink inside it, and for
// no ink at all.
struct BandCheck {
    bool small = false;     // lower than band.leastHeight
    bool large = false;     // higher than band.greatestHeight
    bool offCentre = false; // its middle further from the guide's middle than the band allows
    bool inside() const { return !small && !large && !offCentre; }
};
BandCheck checkInk(const InkBox& ink, const InkBand& band = ReadWellBand);

// Fit's move of a drawing's path: each point (x, y) goes to
// (x * scale + dx, y * scale + dy); the pen keeps its width.
struct FitMove {
    double scale = 1.0;
    double dx = 0.0;
    double dy = 0.0;

    bool isIdentity() const { return scale == 1.0 && dx == 0.0 && dy == 0.0; }
    double x(double x0) const { return x0 * scale + dx; }
    double y(double y0) const { return y0 * scale + dy; }
    // This move, then next.
    FitMove then(const FitMove& next) const
    {
        return FitMove{scale * next.scale, dx * next.scale + next.dx, dy * next.scale + next.dy};
    }
};

// The move that redraws ink drawn with a round pen penWidth pixels wide so
// that it is band.middleHeight() high, or lower where the tablet's width
// less a pixel would not hold it, with its middle on the guide's middle. The pen's width
// does not scale, so the path scales by the ratio of the heights less
// penWidth. A dot (a path under a pixel either way) only moves. Ink already
// within a pixel or two of that size and place, and no ink at all, give the
// identity, so fitting a fitted drawing changes nothing.
FitMove fitIntoBand(const InkBox& ink, double penWidth, const InkBand& band = ReadWellBand);

// Fit as a drawing needs it: the move of the whole drawing, whose ink now is
// ink, and inkAfter(move) the ink the drawing leaves once redrawn moved so.
// Where the tablet's edges cut a drawing its ink is not the path grown by
// the pen, and the parts cut off stay off, so one step of fitIntoBand may
// fall short: each round redraws, measures and corrects, until fitIntoBand
// leaves the ink where it is (at most six rounds). The last call of
// inkAfter, if any, was with the move returned; none is made when the ink
// already sits in the band's middle.
FitMove fitDrawing(const InkBox& ink, const std::function<InkBox(const FitMove&)>& inkAfter, double penWidth,
                   const InkBand& band = ReadWellBand);
