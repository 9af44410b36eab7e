#pragma once
// What the neurons were trained on, as far as teaching them a user's
// handwriting needs it to keep what they knew: the mean of x x' over the
// training inputs x (cell values scaled to 0..1). A change d of a neuron's
// weights moves its sums on those inputs by d'x, so d' M d is the mean
// squared change of its sums on them, without the inputs themselves.
//
// The file ("known-inputs.bin" beside the default weights): the eight bytes
// "OQKNOWN1", then the upper triangle of M row by row (M[i][j] for j >= i),
// 80,200 little-endian IEEE single-precision numbers.

#include <string>
#include <vector>

#include "fileio.h"
#include "sampler.h"

// Cell values 0..10 as 0..1: the scale of the moments and of the teaching
// fit, which keeps their sums of squares small.
constexpr double cellScale = 0.1;

struct KnownInputs {
    std::vector<double> moments; // 400 x 400, row by row; empty for none
};

// The moments of inputs; none for no inputs.
KnownInputs knownInputsOf(const std::vector<TSamples>& inputs);

// The file's bytes. Rounding to single precision makes them the same on
// every machine that computed nearly the same moments.
Bytes encodeKnownInputs(const KnownInputs& known);

// Reads bytes named name (for the message). Throws FileError naming it for
// anything but the format above: a wrong length or heading, a number that is
// not finite, or a negative mean square on the diagonal.
KnownInputs decodeKnownInputs(const Bytes& bytes, const std::string& name);

// Reads and writes the file (writing whole or not at all). FileError naming
// the file on failure.
KnownInputs loadKnownInputs(const std::string& name);
void saveKnownInputs(const std::string& name, const KnownInputs& known);
