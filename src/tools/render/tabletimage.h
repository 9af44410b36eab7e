#pragma once
// The tablet as the trainer draws on it: 120 x 160 pixels, each black or
// white, as the window's tablet always is.

#include <cstdint>
#include <vector>

#include <QImage>

#include "sampler.h"
#include "tabletgeometry.h"

struct TabletImage {
    static constexpr int width = TabletWidth;
    static constexpr int height = TabletHeight;

    // 1 where the pen left ink, row by row.
    std::vector<std::uint8_t> inked = std::vector<std::uint8_t>(std::size_t(width) * height, 0);

    bool at(int x, int y) const { return inked[std::size_t(y) * width + x] != 0; }
    void set(int x, int y) { inked[std::size_t(y) * width + x] = 1; }
};

// The bounding box of a tablet's ink, edges included; empty for a blank tablet.
struct InkBounds {
    int left = TabletImage::width, top = TabletImage::height, right = -1, bottom = -1;
    bool empty() const { return right < left; }
    double centreX() const { return (left + right + 1) / 2.0; }
    double centreY() const { return (top + bottom + 1) / 2.0; }
};

InkBounds inkBoundsOf(const TabletImage& tablet);

// True when ink inside bounds, moved by (dx, dy) pixels, stays on the tablet.
bool fitsMoved(const InkBounds& bounds, int dx, int dy);

// The tablet with its ink moved by (dx, dy) pixels; ink moved off the tablet is lost.
TabletImage moved(const TabletImage& tablet, int dx, int dy);

// The tablet as a picture: black ink on white.
QImage toQImage(const TabletImage& tablet);

// The 400 cell values the window's sampler gives for this tablet.
TSamples sampleTablet(const TabletImage& tablet);
