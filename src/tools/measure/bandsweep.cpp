/*
 * Measures the bank's accuracy as each pen path is drawn at twenty ink-height bands from 60 to
 * 155, one random height per band, then answered centred and at seventeen offsets across and
 * seventeen down. A drawing is counted at a place only when its ink stays on the tablet there.
 * sweepTables turns the counts into fixed-width text, marking places where too few drawings fit.
 */
#include "bandsweep.h"

#include <algorithm>
#include <cstdio>

#include "progress.h"
#include "seededrandom.h"
#include "tabletimage.h"

namespace {

// Adds the drawing moved by (dx, dy) to cell, unless its ink would leave the tablet.
void answerMoved(NeuronBank& bank, const TabletImage& tablet, const InkBounds& ink, int dx, int dy, int label,
                 SweepCell& cell)
{
    // A drawing with no ink is counted nowhere.
    if (ink.empty() || !fitsMoved(ink, dx, dy))
        return;
    ++cell.drawings;
    // Each comparison adds 0 or 1.
    cell.correct += bank.respond(sampleTablet(moved(tablet, dx, dy))) == label;
}

std::string percent(const SweepCell& cell, long digits)
{
    char text[16];
    // Besides avoiding division by zero, this hides places where fewer than half the drawings fit:
    // with 1000 digits, 499 fitting shows "--".
    if (cell.drawings == 0 || cell.drawings * 2 < digits)
        std::snprintf(text, sizeof text, "%6s", "--");
    else
        std::snprintf(text, sizeof text, "%6.1f", 100.0 * double(cell.correct) / double(cell.drawings));
    return text;
}

std::string offsetTable(const BandSweep& sweep, const std::vector<std::vector<SweepCell>>& cells)
{
    std::string text = "   ink px";
    char line[32];
    for (int offset : sweep.offsets) {
        std::snprintf(line, sizeof line, "%+6d", offset);
        // The plus flag would print zero as "+0", so zero is written plainly.
        text += offset ? line : "     0";
    }
    text += "\n";
    for (std::size_t h = 0; h < sweep.heights.size(); ++h) {
        // A band is labelled by both ends, as "60-65".
        std::snprintf(line, sizeof line, "  %3d-%-3d", sweep.heights[h], sweep.heights[h] + 5);
        text += line;
        for (const SweepCell& cell : cells[h])
            text += percent(cell, sweep.digits);
        text += "\n";
    }
    return text;
}

} // namespace

BandSweep sweepBands(NeuronBank& bank, const std::vector<PenPath>& paths, const std::vector<int>& labels,
                     std::uint64_t seed)
{
    BandSweep sweep;
    for (int height = 60; height < 160; height += 5)
        sweep.heights.push_back(height);
    // A cell is 6 pixels wide and 8 high: steps of 2 show the fall within one.
    for (int offset = -16; offset <= 16; offset += 2)
        sweep.offsets.push_back(offset);
    sweep.digits = long(paths.size());
    // One cell per band; the offset tables start as a grid of zeroed cells of the same shape.
    sweep.centred.assign(sweep.heights.size(), SweepCell{});
    sweep.across.assign(sweep.heights.size(), std::vector<SweepCell>(sweep.offsets.size()));
    sweep.down = sweep.across;
    SeededRandom random(seed);
    Progress progress("Drawing at each size and place", paths.size());
    for (std::size_t i = 0; i < paths.size(); ++i) {
        for (std::size_t h = 0; h < sweep.heights.size(); ++h) {
            const double lowest = sweep.heights[h];
            // Each path draws from the shared stream in a fixed order of bands, so a seed always
            // gives the same heights.
            const TabletImage tablet = drawPenPath(paths[i], inkHeightPlacement(random, lowest, lowest + 5.0));
            const InkBounds ink = inkBoundsOf(tablet);
            answerMoved(bank, tablet, ink, 0, 0, labels[i], sweep.centred[h]);
            for (std::size_t o = 0; o < sweep.offsets.size(); ++o) {
                // The same drawing serves every offset in its band, so the across and down tables
                // compare identical drawings.
                answerMoved(bank, tablet, ink, sweep.offsets[o], 0, labels[i], sweep.across[h][o]);
                answerMoved(bank, tablet, ink, 0, sweep.offsets[o], labels[i], sweep.down[h][o]);
            }
        }
        // Progress advances once per path, after all its bands.
        progress.advance();
    }
    return sweep;
}

std::string sweepTables(const BandSweep& sweep)
{
    std::string text = "Centred, by the ink's height\n   ink px  drawings  accuracy\n";
    char line[64];
    for (std::size_t h = 0; h < sweep.heights.size(); ++h) {
        const SweepCell& cell = sweep.centred[h];
        // The counts are long, hence %ld.
        std::snprintf(line, sizeof line, "  %3d-%-3d  %8ld  %s %%\n", sweep.heights[h], sweep.heights[h] + 5,
                      cell.drawings, percent(cell, sweep.digits).c_str());
        text += line;
    }
    text += "\nMoved sideways: accuracy (%) by the ink's height and the offset of its centre, pixels (+ right)\n";
    // Both offset tables share the same header of offsets and the same row labels.
    text += offsetTable(sweep, sweep.across);
    text += "\nMoved up or down: accuracy (%) by the ink's height and the offset of its centre, pixels (+ down)\n";
    text += offsetTable(sweep, sweep.down);
    return text;
}
