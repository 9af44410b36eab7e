#pragma once
// MNIST's IDX files: an images file (magic 0x00000803: unsigned bytes, three
// dimensions count x rows x columns) and a labels file (magic 0x00000801: one
// byte 0..9 per image). Sizes are big-endian 32-bit integers. Bright ink on a
// dark ground.

#include <string>

#include "digitimage.h"

// The labelled images. Throws DataError naming the file for an unreadable
// file, a bad magic, data shorter than its sizes say, a label above 9, or
// counts that differ between the two files.
DigitSet readIdx(const std::string& imagesFile, const std::string& labelsFile);
