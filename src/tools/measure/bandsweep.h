#pragma once
// How far from the guide's size and place the weights still read well:
// every digit drawn upright at each ink height, centred and then moved
// across and down the tablet, answered as the window's Response answers.

#include <cstdint>
#include <string>
#include <vector>

#include "bank.h"
#include "rendering.h"

struct SweepCell {
    long drawings = 0; // drawings whose ink fits the tablet at this size and place
    long correct = 0;
};

struct BandSweep {
    std::vector<int> heights; // lower ends of 5-pixel bands of ink height
    std::vector<int> offsets; // of the ink's centre from the tablet's centre, pixels; right and down positive
    long digits = 0;
    std::vector<SweepCell> centred;           // [height]
    std::vector<std::vector<SweepCell>> across; // [height][offset], moved sideways
    std::vector<std::vector<SweepCell>> down;   // [height][offset], moved up (< 0) or down
};

// Draws every path (labels alongside) at ink heights 60 to 160 pixels in
// bands of 5, each drawing's height drawn at random within its band (seed),
// and moves it by whole pixels from -16 to +16 in steps of 2; a drawing whose
// ink would leave the tablet is not counted at that offset.
BandSweep sweepBands(NeuronBank& bank, const std::vector<PenPath>& paths, const std::vector<int>& labels,
                     std::uint64_t seed);

// The sweep as three tables: accuracy by ink height when centred, then by
// height and offset across and down. An offset at which fewer than half the
// drawings fit shows "--": what fits there is the narrow digits, not the set.
std::string sweepTables(const BandSweep& sweep);
