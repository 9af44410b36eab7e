#pragma once
// Digit images turned into what the neurons see: rendered onto the tablet,
// then cut into the 400 cell values by the window's own sampler.

#include <cstdint>
#include <vector>

#include "digitimage.h"
#include "sampler.h"

// How an image reaches the tablet.
enum class Rendering {
    Fitted,  // the image's own strokes, scaled to fill the tablet
    Pen,     // redrawn with the tablet's pen, centred and upright
    Tablet,  // redrawn with the tablet's pen at a random size, place and slant
};

struct RenderRecipe {
    // Each image is rendered once per entry: {Pen, Tablet, Tablet} gives one
    // centred drawing and two placed at random.
    std::vector<Rendering> renderings{Rendering::Pen};
    std::uint64_t seed = 1; // for the random placements
};

struct SampleSet {
    std::vector<TSamples> samples;
    std::vector<int> labels;

    std::size_t size() const { return samples.size(); }
};

// Renders and samples every image of set in order, the renderings of one
// image together. The same recipe gives the same samples.
SampleSet buildSampleSet(const DigitSet& set, const RenderRecipe& recipe);

// Parses "fitted", "pen" or "tablet"; false for anything else.
bool parseRendering(const std::string& text, Rendering& rendering);
