#pragma once
// A picture as the sampler reads it: the tablet's bitmap, a drawing read
// back from a PNG, a digit the trainer drew; and where its ink lies.

#include <QImage>

#include "inkfit.h"
#include "sampler.h"

// The 400 cell values SampleGrid gives for image, taken in 24 bits per pixel
// (any format converts; image itself is not changed). Throws SamplerError
// for an image narrower or lower than 20 pixels, a null one included.
TSamples samplesOf(const QImage& image);

// The bounding box of image's ink by the model's rule (inkBoxOf), taken in
// 24 bits per pixel as samplesOf takes it: every pixel the sampler does not
// count as white. Empty for a null image.
InkBox inkBoxOf(const QImage& image);
