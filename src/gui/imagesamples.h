#pragma once
// A picture as the sampler reads it: the tablet's bitmap, a drawing read
// back from a PNG, a digit the trainer drew.

#include <QImage>

#include "sampler.h"

// The 400 cell values SampleGrid gives for image, taken in 24 bits per pixel
// (any format converts; image itself is not changed). Throws SamplerError
// for an image narrower or lower than 20 pixels, a null one included.
TSamples samplesOf(const QImage& image);
