#include "guidefit.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

InkBox inkBoxOf(const TabletImage& tablet)
{
    // Through the model's own rule, on the bytes the sampler would read.
    std::vector<std::uint8_t> bgr(tablet.inked.size() * 3);
    for (std::size_t i = 0; i < tablet.inked.size(); ++i)
        bgr[3 * i] = bgr[3 * i + 1] = bgr[3 * i + 2] = tablet.inked[i] ? 0 : 255;
    return inkBoxOf(BgrView{bgr.data(), TabletImage::width, TabletImage::height, TabletImage::width * 3});
}

TabletImage fittedIntoGuide(const TabletImage& drawn, const PenPath& onTablet)
{
    TabletImage result = drawn;
    auto inkAfter = [&](const FitMove& move) {
        PenPath moved;
        moved.reserve(onTablet.size());
        for (const PenSegment& s : onTablet)
            moved.push_back({move.x(s.ax), move.y(s.ay), move.x(s.bx), move.y(s.by)});
        result = drawOnTablet(moved);
        // The tablet's old edges, moved, still cut the drawing, to whole
        // pixels as the window's clip does.
        const int left = std::max(0, int(std::lround(move.x(0))));
        const int top = std::max(0, int(std::lround(move.y(0))));
        const int right = std::min(TabletImage::width, int(std::lround(move.x(TabletImage::width))));
        const int bottom = std::min(TabletImage::height, int(std::lround(move.y(TabletImage::height))));
        for (int y = 0; y < TabletImage::height; ++y)
            for (int x = 0; x < TabletImage::width; ++x)
                if (x < left || x >= right || y < top || y >= bottom)
                    result.inked[std::size_t(y) * TabletImage::width + x] = 0;
        return inkBoxOf(result);
    };
    if (fitDrawing(inkBoxOf(drawn), inkAfter, PenWidth).isIdentity())
        return drawn;
    return result;
}

TabletImage fittedIntoGuide(const TabletImage& drawn)
{
    const InkBox ink = inkBoxOf(drawn);
    if (fitIntoBand(ink, PenWidth).isIdentity())
        return drawn;
    return fittedIntoGuide(drawn, centreLinesOf(drawn));
}
