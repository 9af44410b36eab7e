#include "sampleset.h"

#include <algorithm>

#include "progress.h"
#include "rendering.h"
#include "tabletimage.h"

SampleSet buildSampleSet(const DigitSet& set, const RenderRecipe& recipe)
{
    SampleSet result;
    result.samples.reserve(set.size() * recipe.renderings.size());
    SeededRandom random(recipe.seed);
    Progress progress("Drawing on the tablet", set.size());
    const bool drawsWithPen =
        std::any_of(recipe.renderings.begin(), recipe.renderings.end(), [](Rendering r) { return r != Rendering::Fitted; });
    for (const DigitImage& image : set) {
        // Thinning is the slow part: once per image, however often it is drawn.
        const PenPath path = drawsWithPen ? penPathOf(image) : PenPath{};
        for (Rendering rendering : recipe.renderings) {
            TabletImage tablet;
            switch (rendering) {
            case Rendering::Fitted: tablet = renderFitted(image); break;
            case Rendering::Pen: tablet = drawPenPath(path, centredPlacement()); break;
            case Rendering::Tablet: tablet = drawPenPath(path, randomPlacement(random)); break;
            }
            result.samples.push_back(sampleTablet(tablet));
            result.labels.push_back(image.label);
        }
        progress.advance();
    }
    return result;
}

bool parseRendering(const std::string& text, Rendering& rendering)
{
    if (text == "fitted")
        rendering = Rendering::Fitted;
    else if (text == "pen")
        rendering = Rendering::Pen;
    else if (text == "tablet")
        rendering = Rendering::Tablet;
    else
        return false;
    return true;
}
