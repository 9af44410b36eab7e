#include "sampleset.h"

#include "progress.h"
#include "rendering.h"
#include "tablet.h"

SampleSet buildSampleSet(const DigitSet& set, const RenderRecipe& recipe)
{
    SampleSet result;
    result.samples.reserve(set.size() * recipe.renderings.size());
    SeededRandom random(recipe.seed);
    Progress progress("Drawing on the tablet", set.size());
    for (const DigitImage& image : set) {
        for (Rendering rendering : recipe.renderings) {
            TabletImage tablet;
            switch (rendering) {
            case Rendering::Fitted: tablet = renderFitted(image); break;
            case Rendering::Pen: tablet = renderWithPen(image, centredPlacement()); break;
            case Rendering::Tablet: tablet = renderWithPen(image, randomPlacement(random)); break;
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
