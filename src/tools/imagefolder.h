#pragma once
// A folder of the user's own handwriting: DIR/0/*.png ... DIR/9/*.png (any
// image format Qt reads). The folder name is the label.

#include <string>

#include <QImage>

#include "digitimage.h"

// An image of any size and polarity as ink levels: the colour of the border
// is taken as the paper, so white ink on black is inverted.
DigitImage digitFromImage(const QImage& image);

// Every image of the folder, by digit and then by file name. Throws DataError
// for a missing folder, a sub-folder whose name is not a single digit, a file
// that is not a readable image, or a folder with no image at all.
DigitSet readImageFolder(const std::string& dir);
