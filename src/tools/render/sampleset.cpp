#include "sampleset.h"

#include <algorithm>

#include "guidefit.h"
#include "imagesamples.h"
#include "progress.h"
#include "rendering.h"
#include "tabletimage.h"

namespace {

// How far a varied drawing wavers, as a share of its height.
constexpr double waver = 0.04;

// The path as this rendering places it on the tablet, in tablet pixels.
PenPath placedAs(Rendering rendering, const PenPath& path, int label, SeededRandom& random)
{
    switch (rendering) {
    case Rendering::Pen: return placedOnTablet(path, centredPlacement());
    case Rendering::Guide: return placedOnTablet(path, guidePlacement(random));
    case Rendering::GuidePath: return placedOnTablet(path, guidePathPlacement(random));
    case Rendering::Varied: {
        const Placement placement = variedPlacement(random);
        return placedOnTablet(wavered(path, random, waver), placement);
    }
    case Rendering::Styled: {
        const PenPath withStyle = styled(path, label, random);
        const Placement placement = variedPlacement(random);
        return placedOnTablet(wavered(withStyle, random, waver), placement);
    }
    case Rendering::Tablet: return placedOnTablet(path, randomPlacement(random));
    case Rendering::Fitted: break;
    }
    throw DataError("pen strokes have no picture to fit: draw them with pen, guide, guidepath, varied, styled or tablet");
}

TabletImage drawAs(Rendering rendering, const PenPath& path, int label, SeededRandom& random, bool fit)
{
    const PenPath onTablet = placedAs(rendering, path, label, random);
    const TabletImage drawn = drawOnTablet(onTablet);
    return fit ? fittedIntoGuide(drawn, onTablet) : drawn;
}

// A picture of the tablet taken pixel for pixel, as the window's Response
// reads its own drawing: grey levels stay, and only paper white counts as white.
TSamples sampleAsItIs(const DigitImage& image)
{
    QImage grey(image.width, image.height, QImage::Format_Grayscale8);
    for (int y = 0; y < image.height; ++y) {
        uchar* row = grey.scanLine(y);
        for (int x = 0; x < image.width; ++x)
            row[x] = uchar(255 - image.at(x, y));
    }
    return samplesOf(grey);
}

// The ink the window's Response and Fit would see in a picture of the
// tablet: every pixel that is not paper white.
TabletImage asTheWindowInks(const DigitImage& image)
{
    TabletImage tablet;
    for (int y = 0; y < image.height; ++y)
        for (int x = 0; x < image.width; ++x)
            if (image.at(x, y) != 0)
                tablet.set(x, y);
    return tablet;
}

} // namespace

bool isTabletSized(const DigitImage& image)
{
    return image.width == TabletImage::width && image.height == TabletImage::height;
}

SampleSet buildSampleSet(const DigitSet& set, const RenderRecipe& recipe)
{
    SampleSet result;
    result.samples.reserve(set.size() * recipe.renderings.size());
    SeededRandom random(recipe.seed);
    Progress progress("Drawing on the tablet", set.size());
    const bool drawsWithPen =
        std::any_of(recipe.renderings.begin(), recipe.renderings.end(), [](Rendering r) { return r != Rendering::Fitted; });
    for (const DigitImage& image : set) {
        if (recipe.tabletSizedAsTheyAre && isTabletSized(image)) {
            const TSamples samples = recipe.fit ? sampleTablet(fittedIntoGuide(asTheWindowInks(image))) : sampleAsItIs(image);
            for (std::size_t i = 0; i < recipe.renderings.size(); ++i) {
                result.samples.push_back(samples);
                result.labels.push_back(image.label);
            }
            progress.advance();
            continue;
        }
        // Thinning is the slow part: once per image, however often it is drawn.
        const PenPath path = drawsWithPen ? penPathOf(image) : PenPath{};
        for (Rendering rendering : recipe.renderings) {
            const TabletImage tablet = rendering == Rendering::Fitted
                                           ? (recipe.fit ? fittedIntoGuide(renderFitted(image)) : renderFitted(image))
                                           : drawAs(rendering, path, image.label, random, recipe.fit);
            result.samples.push_back(sampleTablet(tablet));
            result.labels.push_back(image.label);
        }
        progress.advance();
    }
    return result;
}

SampleSet buildSampleSet(const PenDigitSet& set, const RenderRecipe& recipe)
{
    if (std::find(recipe.renderings.begin(), recipe.renderings.end(), Rendering::Fitted) != recipe.renderings.end())
        throw DataError("pen strokes have no picture to fit: draw them with pen, guide, guidepath, varied, styled or tablet");
    SampleSet result;
    result.samples.reserve(set.size() * recipe.renderings.size());
    SeededRandom random(recipe.seed);
    Progress progress("Drawing pen strokes on the tablet", set.size());
    for (const PenDigit& digit : set) {
        const PenPath path = penPathOf(digit);
        for (Rendering rendering : recipe.renderings) {
            result.samples.push_back(sampleTablet(drawAs(rendering, path, digit.label, random, recipe.fit)));
            result.labels.push_back(digit.label);
        }
        progress.advance();
    }
    return result;
}

SampleSet buildSampleSetInHand(const PenDigitSet& set, const Placement& hand, std::uint64_t seed)
{
    SampleSet result;
    SeededRandom random(seed);
    for (const PenDigit& digit : set) {
        const Placement placement = drawingOfHand(hand, random);
        result.samples.push_back(sampleTablet(drawPenPath(wavered(penPathOf(digit), random, waver), placement)));
        result.labels.push_back(digit.label);
    }
    return result;
}

SampleSet joined(SampleSet a, const SampleSet& b)
{
    a.samples.insert(a.samples.end(), b.samples.begin(), b.samples.end());
    a.labels.insert(a.labels.end(), b.labels.begin(), b.labels.end());
    return a;
}

bool parseRendering(const std::string& text, Rendering& rendering)
{
    static const std::pair<const char*, Rendering> names[] = {
        {"fitted", Rendering::Fitted}, {"pen", Rendering::Pen},       {"guide", Rendering::Guide},
        {"guidepath", Rendering::GuidePath}, {"varied", Rendering::Varied}, {"styled", Rendering::Styled}, {"tablet", Rendering::Tablet},
    };
    for (const auto& [name, value] : names)
        if (text == name) {
            rendering = value;
            return true;
        }
    return false;
}
