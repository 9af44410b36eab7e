#include "sampleset.h"

#include <algorithm>
#include <iterator>
#include <string>

#include "guidefit.h"
#include "imagesamples.h"
#include "progress.h"
#include "rendering.h"
#include "tabletimage.h"

namespace {

const std::pair<const char*, Rendering> renderings[] = {
    {"fitted", Rendering::Fitted},   {"pen", Rendering::Pen},         {"guide", Rendering::Guide},
    {"guidepath", Rendering::GuidePath}, {"varied", Rendering::Varied}, {"styled", Rendering::Styled},
    {"tablet", Rendering::Tablet},   {"band50", Rendering::Band50},   {"band80", Rendering::Band80},
    {"band140", Rendering::Band140}, {"full", Rendering::Full},       {"offcentre", Rendering::OffCentre},
    {"anywhere", Rendering::Anywhere}, {"wide", Rendering::Wide}, {"widestyled", Rendering::WideStyled},
    {"fullstyled", Rendering::FullStyled}, {"band", Rendering::Band}, {"bandcorner", Rendering::BandCorner},
};

std::string noPictureToFit()
{
    std::string names = renderingNames();
    names.erase(0, names.find(", ") + 2); // every one but fitted
    return "pen strokes have no picture to fit: draw them with " + names;
}

// How far a varied drawing wavers, as a share of its height.
constexpr double waver = 0.04;

// The path drawn at placement; placed, when given, gets it as it lies on
// the tablet.
TabletImage drawPlaced(const PenPath& path, const Placement& placement, PenPath* placed)
{
    PenPath onTablet = placedOnTablet(path, placement);
    TabletImage tablet = drawOnTablet(onTablet);
    if (placed)
        *placed = std::move(onTablet);
    return tablet;
}

// The path as a hand draws it: with a style some hands add (when withStyle),
// placed as place draws, and wavering. The draws are taken in that order.
TabletImage drawnByHand(const PenPath& path, int label, bool withStyle, Placement (*place)(SeededRandom&),
                        SeededRandom& random, PenPath* placed)
{
    const PenPath shape = withStyle ? styled(path, label, random) : path;
    const Placement placement = place(random);
    return drawPlaced(wavered(shape, random, waver), placement, placed);
}

// The path drawn as rendering draws it, then moved into the guide when fit.
TabletImage drawnAs(Rendering rendering, const PenPath& path, int label, SeededRandom& random, bool fit)
{
    if (!fit)
        return drawPenPathAs(rendering, path, label, random);
    PenPath placed;
    const TabletImage drawn = drawPenPathAs(rendering, path, label, random, &placed);
    return fittedIntoGuide(drawn, placed);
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

TabletImage drawPenPathAs(Rendering rendering, const PenPath& path, int label, SeededRandom& random,
                          PenPath* placed)
{
    switch (rendering) {
    case Rendering::Pen: return drawPlaced(path, centredPlacement(), placed);
    case Rendering::Guide: return drawPlaced(path, guidePlacement(random), placed);
    case Rendering::GuidePath: return drawPlaced(path, guidePathPlacement(random), placed);
    case Rendering::Varied: return drawnByHand(path, label, false, variedPlacement, random, placed);
    case Rendering::Styled: return drawnByHand(path, label, true, variedPlacement, random, placed);
    case Rendering::Tablet: return drawPlaced(path, randomPlacement(random), placed);
    case Rendering::Band50: return drawPlaced(path, inkHeightPlacement(random, 50.0, 80.0), placed);
    case Rendering::Band80: return drawPlaced(path, inkHeightPlacement(random, 80.0, 110.0), placed);
    case Rendering::Band140: return drawPlaced(path, inkHeightPlacement(random, 140.0, 160.0), placed);
    case Rendering::Full: return drawPlaced(path, fillingPlacement(), placed);
    case Rendering::OffCentre: return drawPlaced(path, offCentrePlacement(random), placed);
    case Rendering::Anywhere: return drawPlaced(path, anywherePlacement(random), placed);
    case Rendering::Wide: return drawnByHand(path, label, false, widePlacement, random, placed);
    case Rendering::WideStyled: return drawnByHand(path, label, true, widePlacement, random, placed);
    case Rendering::FullStyled: return drawnByHand(path, label, true, fillingVariedPlacement, random, placed);
    case Rendering::Band: return drawInBand(path, random, placed);
    case Rendering::BandCorner: return drawAtBandCorner(path, random, placed);
    case Rendering::Fitted: break;
    }
    throw DataError(noPictureToFit());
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
                                           : drawnAs(rendering, path, image.label, random, recipe.fit);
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
        throw DataError(noPictureToFit());
    SampleSet result;
    result.samples.reserve(set.size() * recipe.renderings.size());
    SeededRandom random(recipe.seed);
    Progress progress("Drawing pen strokes on the tablet", set.size());
    for (const PenDigit& digit : set) {
        const PenPath path = penPathOf(digit);
        for (Rendering rendering : recipe.renderings) {
            result.samples.push_back(sampleTablet(drawnAs(rendering, path, digit.label, random, recipe.fit)));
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
    for (const auto& [name, value] : renderings)
        if (text == name) {
            rendering = value;
            return true;
        }
    return false;
}

std::string renderingName(Rendering rendering)
{
    for (const auto& [name, value] : renderings)
        if (value == rendering)
            return name;
    return "?";
}

std::string renderingNames()
{
    std::string names;
    const std::size_t count = std::size(renderings);
    for (std::size_t i = 0; i < count; ++i)
        names += std::string(i == 0 ? "" : i + 1 == count ? " or " : ", ") + renderings[i].first;
    return names;
}
