// Drawing digit images onto the tablet: pure black and white, placed where
// the trainer promises, with the tablet's 16-pixel pen.

#include "toolstest.h"

#include "imagefolder.h"
#include "rendering.h"

namespace {

struct InkBox {
    int left = TabletImage::width, top = TabletImage::height, right = -1, bottom = -1;
    long pixels = 0;
};

InkBox inkBoxOf(const TabletImage& tablet)
{
    InkBox box;
    for (int y = 0; y < TabletImage::height; ++y)
        for (int x = 0; x < TabletImage::width; ++x)
            if (tablet.at(x, y)) {
                box.left = std::min(box.left, x);
                box.right = std::max(box.right, x);
                box.top = std::min(box.top, y);
                box.bottom = std::max(box.bottom, y);
                ++box.pixels;
            }
    return box;
}

bool onlyBlackAndWhite(const QImage& image)
{
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QRgb c = image.pixel(x, y);
            if (c != qRgb(0, 0, 0) && c != qRgb(255, 255, 255))
                return false;
        }
    return true;
}

} // namespace

TEST(Rendering, fitted_tabletSizedPicture_keptPixelForPixel)
{
    const QImage picture = tabletPicture({QRect(18, 40, 6, 8), QRect(60, 100, 30, 3)});
    const TabletImage tablet = renderFitted(digitFromImage(picture));
    EXPECT_EQ(toQImage(tablet), picture);
    // The sampler then sees exactly the two blocks: the first fills cell (3, 5).
    EXPECT_EQ(sampleTablet(tablet)[3 * 20 + 5], 0);
    EXPECT_EQ(sampleTablet(tablet), sampleBitmap(picture));
}

TEST(Rendering, fitted_smallImage_inkBoxScaledToFillAndCentred)
{
    // A 5 x 10 block of ink in a 28 x 28 image: scaled by 12 to 60 x 120,
    // centred on the 120 x 160 tablet.
    const TabletImage tablet = renderFitted(inkRectangle(28, 28, QRect(3, 9, 5, 10)));
    const InkBox box = inkBoxOf(tablet);
    EXPECT_EQ(box.left, 30);
    EXPECT_EQ(box.right, 89);
    EXPECT_EQ(box.top, 20);
    EXPECT_EQ(box.bottom, 139);
    // Interpolated corners fall below half ink and stay white.
    EXPECT_GT(box.pixels, 60 * 120 - 80);
    EXPECT_TRUE(onlyBlackAndWhite(toQImage(tablet)));
}

TEST(Rendering, fitted_greyBelowHalf_isPaper)
{
    DigitImage image = inkRectangle(28, 28, QRect(10, 4, 4, 20));
    for (std::uint8_t& level : image.ink)
        level = level ? 127 : 0;
    EXPECT_EQ(inkBoxOf(renderFitted(image)).pixels, 0);
}

TEST(Rendering, pictures_whiteInkOnBlack_isInverted)
{
    QImage dark(28, 28, QImage::Format_Grayscale8);
    dark.fill(0);
    for (int y = 5; y < 20; ++y)
        dark.setPixel(14, y, qRgb(255, 255, 255));
    const DigitImage fromDark = digitFromImage(dark);
    EXPECT_EQ(fromDark.at(14, 10), 255);
    EXPECT_EQ(fromDark.at(3, 3), 0);

    QImage light = dark;
    light.invertPixels();
    const DigitImage fromLight = digitFromImage(light);
    EXPECT_EQ(fromLight.ink, fromDark.ink);
}

TEST(Rendering, pen_straightLine_drawnSixteenPixelsWideAndCentred)
{
    // A thick vertical bar thins to a vertical line, drawn again with the pen.
    const TabletImage tablet = renderWithPen(inkRectangle(28, 28, QRect(12, 4, 4, 20)), centredPlacement());
    const InkBox box = inkBoxOf(tablet);
    EXPECT_NEAR(box.right - box.left + 1, 16, 1);
    EXPECT_NEAR(box.bottom - box.top + 1, 100 + 16, 1);
    EXPECT_NEAR((box.left + box.right + 1) / 2.0, TabletImage::width / 2.0, 1.0);
    EXPECT_NEAR((box.top + box.bottom + 1) / 2.0, TabletImage::height / 2.0, 1.0);
    EXPECT_TRUE(onlyBlackAndWhite(toQImage(tablet)));
}

TEST(Rendering, pen_placement_movesAndScalesTheDrawing)
{
    const DigitImage bar = inkRectangle(28, 28, QRect(12, 4, 4, 20));
    Placement small;
    small.strokeHeight = 40;
    small.horizontalShift = 0.0; // as far left and as high as the pen allows
    small.verticalShift = 0.0;
    const InkBox box = inkBoxOf(renderWithPen(bar, small));
    EXPECT_EQ(box.left, 0);
    EXPECT_EQ(box.top, 0);
    EXPECT_NEAR(box.bottom - box.top + 1, 40 + 16, 1);

    Placement huge;
    huge.strokeHeight = 400; // cannot fit: shrunk to the tablet
    const InkBox fitted = inkBoxOf(renderWithPen(bar, huge));
    EXPECT_GE(fitted.top, 0);
    EXPECT_LE(fitted.bottom, TabletImage::height - 1);
    EXPECT_GE(fitted.bottom - fitted.top + 1, TabletImage::height - 2);
}

TEST(Rendering, pen_blankImage_givesBlankTablet)
{
    const DigitImage blank = inkRectangle(28, 28, QRect());
    EXPECT_EQ(inkBoxOf(renderWithPen(blank, centredPlacement())).pixels, 0);
    EXPECT_EQ(sampleTablet(renderWithPen(blank, centredPlacement())), sampleTablet(TabletImage{}));
}

TEST(Rendering, randomPlacements_sameSeedSameDrawings)
{
    const DigitImage bar = inkRectangle(28, 28, QRect(12, 4, 4, 20));
    SeededRandom first(42), second(42);
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(renderWithPen(bar, randomPlacement(first)).inked, renderWithPen(bar, randomPlacement(second)).inked);
}
