/*
 * Builds benchmark tablets as 24-bit buffers of black or white pixels by stamping round discs
 * along polylines, and provides New Net's start-up weights and small seeded random weights.
 */
#include "tablets.h"

#include <cstdlib>
#include <random>

#include "bank.h"

namespace {

constexpr int PenRadius = TabletPenWidth / 2;

// A 2: an arc at the top, a diagonal, a base.
const std::vector<int> digitTwo{20, 40, 30, 20, 60, 12, 90, 22, 98, 50, 80, 85, 50, 115, 22, 145, 60, 145, 100, 145};

} // namespace

Tablet::Tablet(bool inked)
    : bits_(static_cast<std::size_t>(3 * Width * Height), inked ? 0 : 255)
{
}

void Tablet::disc(int cx, int cy, bool black)
{
    for (int y = cy - PenRadius; y <= cy + PenRadius; ++y)
        for (int x = cx - PenRadius; x <= cx + PenRadius; ++x) {
            // Pixels off the tablet are dropped, so strokes near an edge are clipped instead of
            // written out of bounds.
            if (x < 0 || y < 0 || x >= Width || y >= Height)
                continue;
            // Corners of the square beyond the radius are skipped, which makes the pen round.
            if ((x - cx) * (x - cx) + (y - cy) * (y - cy) > PenRadius * PenRadius)
                continue;
            std::uint8_t* p = &bits_[static_cast<std::size_t>(3 * (y * Width + x))];
            p[0] = p[1] = p[2] = black ? 0 : 255;
        }
}

void Tablet::stroke(const std::vector<int>& points, bool black)
{
    for (std::size_t i = 2; i + 1 < points.size(); i += 2) {
        const int x0 = points[i - 2], y0 = points[i - 1], x1 = points[i], y1 = points[i + 1];
        // One step more than the longer axis difference, with s running from 0 to steps, so both
        // ends get a disc: (20,40) to (30,20) gives 21 steps and 22 discs.
        const int steps = std::max(std::abs(x1 - x0), std::abs(y1 - y0)) + 1;
        for (int s = 0; s <= steps; ++s)
            disc(x0 + (x1 - x0) * s / steps, y0 + (y1 - y0) * s / steps, black);
    }
}

Tablet drawnTablet()
{
    Tablet t(false);
    t.stroke(digitTwo, true);
    return t;
}

Tablet mostlyInkedTablet()
{
    Tablet t(true);
    t.stroke(digitTwo, false);
    return t;
}

std::vector<TFloats> newNetWeights()
{
    std::vector<TFloats> weights;
    for (const TNeyron& neuron : newNetBank())
        weights.push_back(neuron.Weights);
    return weights;
}

std::vector<TFloats> midRangeWeights()
{
    // A fixed seed gives the same weights on every run.
    std::mt19937 gen(2024);
    std::uniform_real_distribution<double> dist(-0.004, 0.004);
    std::vector<TFloats> weights(NeuronCount, TFloats(InputCount));
    for (TFloats& w : weights)
        for (double& v : w)
            v = dist(gen);
    return weights;
}
