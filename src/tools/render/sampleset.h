#pragma once
// Digit images turned into what the neurons see: rendered onto the tablet,
// then cut into the 400 cell values by the window's own sampler.

#include <cstdint>
#include <vector>

#include "digitimage.h"
#include "pendigits.h"
#include "rendering.h"
#include "sampler.h"

// How an image reaches the tablet.
enum class Rendering {
    Fitted,    // the image's own strokes, scaled to fill the tablet (pictures only)
    Pen,       // drawn with the tablet's pen, centred and upright, the path 100 pixels high
    Guide,     // drawn centred and upright at the guide's size: ink 110 to 140 pixels high
    GuidePath, // drawn centred and upright, the pen's path 110 to 140 pixels high
    Varied,    // drawn in the guide as hands vary: size, width, slant, turn, place, wavering
    Styled,    // varied, with a style some hands add: a flag (or base) on a 1, a bar on a 7
    Tablet,    // drawn at a random size and place (small or off centre) and slant
    // Upright and centred at sizes beside the guide's, for measuring how far
    // the weights read well: the ink 50 to 80, 80 to 110 or 140 to 160 pixels
    // high, or as large as the tablet holds.
    Band50,
    Band80,
    Band140,
    Full,
    OffCentre, // upright, ink 80 to 140 pixels high, pushed towards a side or corner
    Anywhere,  // upright, ink 50 to 160 pixels high, anywhere it fits
    // As hands vary over the wider band the weights read: ink 80 to 160
    // pixels high, width, slant, turn, wavering; plain or with the styles.
    Wide,
    WideStyled,
    FullStyled, // styled, as large as the tablet holds
    Band,       // upright, anywhere inside the band the tablet checks
    BandCorner, // upright, the band's smallest size in one of its corners
};

struct RenderRecipe {
    // Each image is rendered once per entry: {Pen, Tablet, Tablet} gives one
    // centred drawing and two placed at random.
    std::vector<Rendering> renderings{Rendering::Pen};
    std::uint64_t seed = 1; // for the random placements
    // Pictures of the tablet's own size (120 x 160) are sampled as they are,
    // as the window samples its tablet, instead of being drawn again: once
    // per entry, so the counts stay the same.
    bool tabletSizedAsTheyAre = false;
};

struct SampleSet {
    std::vector<TSamples> samples;
    std::vector<int> labels;

    std::size_t size() const { return samples.size(); }
};

// True for a picture of the tablet's own size, 120 x 160.
bool isTabletSized(const DigitImage& image);

// The path drawn on the tablet as rendering draws a digit labelled label,
// taking its random draws from random. DataError for Fitted: a path has no
// picture to fit.
TabletImage drawPenPathAs(Rendering rendering, const PenPath& path, int label, SeededRandom& random);

// Renders and samples every image of set in order, the renderings of one
// image together. The same recipe gives the same samples.
// tabletSizedAsTheyAre takes a tablet-sized image's pixels without ink as
// the white ones, after white ink on black has been inverted.
SampleSet buildSampleSet(const DigitSet& set, const RenderRecipe& recipe);

// Draws and samples every pen digit of set in order, the renderings of one
// digit together. Throws DataError for a recipe with Fitted: strokes have no
// picture to fit. The same recipe gives the same samples.
SampleSet buildSampleSet(const PenDigitSet& set, const RenderRecipe& recipe);

// Draws and samples every pen digit of set in order as one person would draw
// them all: each drawing in a hand with the habits of hand (drawingOfHand),
// wavering as varied drawings do. The same seed gives the same samples.
SampleSet buildSampleSetInHand(const PenDigitSet& set, const Placement& hand, std::uint64_t seed);

// The samples of b after those of a.
SampleSet joined(SampleSet a, const SampleSet& b);

// Parses a rendering's name (see renderingNames); false for anything else.
bool parseRendering(const std::string& text, Rendering& rendering);

// The name parseRendering takes for rendering.
std::string renderingName(Rendering rendering);

// Every rendering's name, "fitted, pen, ... or anywhere", for messages.
std::string renderingNames();
