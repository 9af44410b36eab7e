#include "inkfit.h"

#include <algorithm>
#include <cmath>
#include <limits>

InkBox inkBoxOf(const BgrView& bitmap)
{
    int left = bitmap.width, right = 0, top = bitmap.height, bottom = 0;
    for (int y = 0; y < bitmap.height; ++y) {
        const std::uint8_t* row = bitmap.row(y);
        for (int x = 0; x < bitmap.width; ++x) {
            if (row[3 * x] == 255)
                continue;
            left = std::min(left, x);
            right = std::max(right, x + 1);
            top = std::min(top, y);
            bottom = y + 1;
        }
    }
    if (right <= left)
        return InkBox{};
    return InkBox{left, top, right, bottom};
}

BandCheck checkInk(const InkBox& ink, const InkBand& band)
{
    BandCheck check;
    if (ink.empty())
        return check;
    check.small = ink.height() < band.leastHeight;
    check.large = ink.height() > band.greatestHeight;
    check.offCentre = std::abs(ink.centreX() - GuideCentreX) > band.greatestOffsetX
                      || std::abs(ink.centreY() - GuideCentreY) > band.greatestOffsetY;
    return check;
}

namespace {

// Within these the ink already sits where Fit would put it: the pixels of
// a redrawn path land a pixel either way of where the arithmetic puts them.
constexpr double sizeTolerance = 2.0;
constexpr double placeTolerance = 1.5;

} // namespace

FitMove fitIntoBand(const InkBox& ink, double penWidth, const InkBand& band)
{
    if (ink.empty())
        return FitMove{};
    const double targetHeight = band.middleHeight();
    // Wide digits are read best as wide as the tablet lets them be: kept
    // inside the guide's width they lose a twentieth of their answers.
    const double widest = TabletWidth - 1;
    // The path spans the ink less the pen's width; the ink is the path's box
    // grown by the pen's radius all round.
    const double pathHeight = ink.height() - penWidth;
    const double pathWidth = ink.width() - penWidth;
    constexpr double unbounded = std::numeric_limits<double>::infinity();
    const double byHeight = pathHeight >= 1.0 ? (targetHeight - penWidth) / pathHeight : unbounded;
    const double byWidth = pathWidth >= 1.0 ? (widest - penWidth) / pathWidth : unbounded;
    double scale = std::min(byHeight, byWidth);
    if (scale == unbounded)
        scale = 1.0;

    const double newHeight = pathHeight * scale + penWidth;
    const double newWidth = pathWidth * scale + penWidth;
    const bool sizeFits = std::abs(newHeight - ink.height()) <= sizeTolerance
                          && std::abs(newWidth - ink.width()) <= sizeTolerance;
    const bool placeFits = std::abs(ink.centreX() - GuideCentreX) <= placeTolerance
                           && std::abs(ink.centreY() - GuideCentreY) <= placeTolerance;
    if (sizeFits && placeFits)
        return FitMove{};
    if (sizeFits)
        scale = 1.0;
    // The ink's middle goes to the guide's middle.
    return FitMove{scale, GuideCentreX - ink.centreX() * scale, GuideCentreY - ink.centreY() * scale};
}

FitMove fitDrawing(const InkBox& ink, const std::function<InkBox(const FitMove&)>& inkAfter, double penWidth,
                   const InkBand& band)
{
    constexpr int rounds = 6;
    FitMove total;
    InkBox now = ink;
    for (int round = 0; round < rounds; ++round) {
        const FitMove step = fitIntoBand(now, penWidth, band);
        if (step.isIdentity())
            break;
        total = total.then(step);
        now = inkAfter(total);
    }
    return total;
}
