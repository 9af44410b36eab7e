#include "tabletimage.h"

#include <algorithm>

QImage toQImage(const TabletImage& tablet)
{
    QImage image(TabletImage::width, TabletImage::height, QImage::Format_RGB32);
    for (int y = 0; y < TabletImage::height; ++y) {
        auto* row = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < TabletImage::width; ++x)
            row[x] = tablet.at(x, y) ? qRgb(0, 0, 0) : qRgb(255, 255, 255);
    }
    return image;
}

TSamples sampleTablet(const TabletImage& tablet)
{
    constexpr std::ptrdiff_t bytesPerLine = TabletImage::width * 3;
    std::vector<std::uint8_t> bgr(std::size_t(bytesPerLine) * TabletImage::height);
    for (std::size_t i = 0; i < tablet.inked.size(); ++i) {
        const std::uint8_t level = tablet.inked[i] ? 0 : 255;
        bgr[3 * i] = bgr[3 * i + 1] = bgr[3 * i + 2] = level;
    }
    return SampleGrid(BgrView{bgr.data(), TabletImage::width, TabletImage::height, bytesPerLine});
}

InkBounds inkBoundsOf(const TabletImage& tablet)
{
    InkBounds bounds;
    for (int y = 0; y < TabletImage::height; ++y)
        for (int x = 0; x < TabletImage::width; ++x)
            if (tablet.at(x, y)) {
                bounds.left = std::min(bounds.left, x);
                bounds.right = std::max(bounds.right, x);
                bounds.top = std::min(bounds.top, y);
                bounds.bottom = std::max(bounds.bottom, y);
            }
    return bounds;
}

bool fitsMoved(const InkBounds& bounds, int dx, int dy)
{
    return bounds.empty() || (bounds.left + dx >= 0 && bounds.top + dy >= 0 && bounds.right + dx < TabletImage::width &&
                              bounds.bottom + dy < TabletImage::height);
}

TabletImage moved(const TabletImage& tablet, int dx, int dy)
{
    TabletImage result;
    for (int y = 0; y < TabletImage::height; ++y)
        for (int x = 0; x < TabletImage::width; ++x)
            if (tablet.at(x, y) && x + dx >= 0 && y + dy >= 0 && x + dx < TabletImage::width &&
                y + dy < TabletImage::height)
                result.set(x + dx, y + dy);
    return result;
}
