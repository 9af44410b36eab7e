#include "tabletimage.h"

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
