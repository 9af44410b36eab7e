#pragma once
// A folder of the user's own handwriting: DIR/0/*.png ... DIR/9/*.png (any
// image format Qt reads). The folder name is the label.

#include <string>

#include <QImage>
#include <QStringList>

#include "digitimage.h"

// The image laid on white paper: transparent pixels become white, half
// transparent ones lighter. Images without an alpha channel come back as
// they are.
QImage onWhitePaper(const QImage& image);

// An image of any size and polarity as ink levels, laid on white paper
// first; then the colour of the border is taken as the paper, so white ink
// on black is inverted.
DigitImage digitFromImage(const QImage& image);

// True if path holds an image by its content, or claims to by a suffix of a
// format Qt reads (so a damaged .png still counts, and fails when read).
bool isImageFile(const QString& path);

// The image files directly in folder, sorted by name. Other files (notes, a
// spreadsheet) are left out with a warning naming each.
QStringList imageFilesIn(const QString& folder);

// Every image of the folder, by digit and then by file name. Files that are
// not images are skipped with a warning; an image without ink is kept, with
// a warning naming it. Throws DataError for a missing
// folder, a sub-folder whose name is not a single digit, an image file that
// cannot be read, or a folder with no image at all.
DigitSet readImageFolder(const std::string& dir);
