#include "sampleset.h"

#include <algorithm>
#include <iterator>
#include <string>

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

// The path as a hand draws it: with a style some hands add (when withStyle),
// placed as place draws, and wavering. The draws are taken in that order.
TabletImage drawnByHand(const PenPath& path, int label, bool withStyle, Placement (*place)(SeededRandom&),
                        SeededRandom& random)
{
    const PenPath shape = withStyle ? styled(path, label, random) : path;
    const Placement placement = place(random);
    return drawPenPath(wavered(shape, random, waver), placement);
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

} // namespace

bool isTabletSized(const DigitImage& image)
{
    return image.width == TabletImage::width && image.height == TabletImage::height;
}

TabletImage drawPenPathAs(Rendering rendering, const PenPath& path, int label, SeededRandom& random)
{
    switch (rendering) {
    case Rendering::Pen: return drawPenPath(path, centredPlacement());
    case Rendering::Guide: return drawPenPath(path, guidePlacement(random));
    case Rendering::GuidePath: return drawPenPath(path, guidePathPlacement(random));
    case Rendering::Varied: return drawnByHand(path, label, false, variedPlacement, random);
    case Rendering::Styled: return drawnByHand(path, label, true, variedPlacement, random);
    case Rendering::Tablet: return drawPenPath(path, randomPlacement(random));
    case Rendering::Band50: return drawPenPath(path, inkHeightPlacement(random, 50.0, 80.0));
    case Rendering::Band80: return drawPenPath(path, inkHeightPlacement(random, 80.0, 110.0));
    case Rendering::Band140: return drawPenPath(path, inkHeightPlacement(random, 140.0, 160.0));
    case Rendering::Full: return drawPenPath(path, fillingPlacement());
    case Rendering::OffCentre: return drawPenPath(path, offCentrePlacement(random));
    case Rendering::Anywhere: return drawPenPath(path, anywherePlacement(random));
    case Rendering::Wide: return drawnByHand(path, label, false, widePlacement, random);
    case Rendering::WideStyled: return drawnByHand(path, label, true, widePlacement, random);
    case Rendering::FullStyled: return drawnByHand(path, label, true, fillingVariedPlacement, random);
    case Rendering::Band: return drawInBand(path, random);
    case Rendering::BandCorner: return drawAtBandCorner(path, random);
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
            const TSamples samples = sampleAsItIs(image);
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
            const TabletImage tablet = rendering == Rendering::Fitted ? renderFitted(image) : drawPenPathAs(rendering, path, image.label, random);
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
            result.samples.push_back(sampleTablet(drawPenPathAs(rendering, path, digit.label, random)));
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
