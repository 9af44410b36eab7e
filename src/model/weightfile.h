#pragma once
// The weight file image: a 4-byte little-endian header, then one
// little-endian IEEE-754 double per weight, in index order. No count is
// stored: a reader takes (length - 4) / 8 values and ignores what is left.

#include <cstdint>
#include <string>

#include "fileio.h"
#include "uNeuro.h"

struct WeightImage {
    std::int32_t header = 0;
    TFloats weights;
};

Bytes encodeWeights(std::int32_t header, const TFloats& weights);

// Decodes bytes read from fileName (used in messages only). Throws FileError
// naming the file if it is shorter than 4 bytes or does not hold exactly
// expectedCount weights.
WeightImage decodeWeights(const Bytes& bytes, std::size_t expectedCount, const std::string& fileName);

// Reads and decodes the named file under fileio's reading rules. Throws
// FileError naming the file if it cannot be read or its length does not fit
// exactly expectedCount weights; only the bytes those weights take are read.
WeightImage readWeightFile(const std::string& name, std::size_t expectedCount);

// The file name of digit n's weights: "0.hlt" ... "9.hlt".
std::string weightFileName(int digit);
