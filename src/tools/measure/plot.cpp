/*
 * Paints an evaluation as one white image, with a coloured confusion grid on the left and a map of
 * each neuron's weights on the right in two rows of five. The image size is computed from the same
 * constants the two painters use, so neither part runs past an edge. saveEvaluationPlot writes the
 * image as PNG, throwing DataError when the file cannot be written.
 */
#include "plot.h"

#include <QPainter>

#include <algorithm>
#include <cmath>

#include "digitimage.h"

namespace {

constexpr int cellSize = 34;
constexpr int margin = 40;
constexpr int mapScale = 8; // screen pixels per grid cell of a weight map

void drawConfusion(QPainter& painter, const Evaluation& e, QPoint origin)
{
    painter.drawText(QRect(origin.x() - 20, origin.y() - 52, 12 * cellSize, 16), Qt::AlignLeft,
                     QString("Confusion matrix: %1 % of %2 right").arg(100.0 * e.accuracy(), 0, 'f', 2).arg(e.total()));
    painter.drawText(QRect(origin.x() - 20, origin.y() - 36, 12 * cellSize, 16), Qt::AlignLeft,
                     QString("rows: digit drawn, columns: answer"));
    for (int a = 0; a <= NeuronCount; ++a)
        painter.drawText(QRect(origin.x() + a * cellSize, origin.y() - 16, cellSize, 16), Qt::AlignCenter,
                         a < NeuronCount ? QString::number(a) : QString("-1"));
    for (int d = 0; d < NeuronCount; ++d) {
        painter.drawText(QRect(origin.x() - 20, origin.y() + d * cellSize, 18, cellSize), Qt::AlignCenter,
                         QString::number(d));
        // At least 1, so a digit with no drawing divides by 1 and its row stays white.
        const double rowTotal = std::max<long>(1, e.countOf(d));
        for (int a = 0; a <= NeuronCount; ++a) {
            const long cell = e.confusion[d][a];
            const double share = cell / rowTotal;
            // Right answers in blue, wrong ones in red, deeper for a larger share of the row.
            const int fade = 255 - int(std::lround(std::sqrt(share) * 200));
            const QColor colour = a == d ? QColor(fade, fade, 255) : QColor(255, fade, fade);
            const QRect box(origin.x() + a * cellSize, origin.y() + d * cellSize, cellSize, cellSize);
            painter.fillRect(box, colour);
            // Grey draws the grid lines; black then writes the count.
            painter.setPen(QColor(200, 200, 200));
            painter.drawRect(box);
            painter.setPen(Qt::black);
            // Empty cells stay blank.
            if (cell)
                painter.drawText(box, Qt::AlignCenter, QString::number(cell));
        }
    }
}

void drawWeightMaps(QPainter& painter, const NeuronBank& bank, QPoint origin)
{
    painter.drawText(QRect(origin.x(), origin.y() - 18, 600, 16), Qt::AlignLeft,
                     "Weights per cell (blue: favours the digit where the cell is blank, red: where it is inked)");
    const int mapSide = GridSize * mapScale;
    for (int n = 0; n < NeuronCount; ++n) {
        const TFloats& w = bank[n].Weights;
        double largest = 0.0;
        // Each map is scaled by its own largest weight, so its colours compare cells within one
        // neuron, not across neurons.
        for (double v : w)
            largest = std::max(largest, std::fabs(v));
        // Each map is 20 x 20 cells of the tablet's shape: 6 x 8 pixels each.
        QImage map(GridSize, GridSize, QImage::Format_RGB32);
        for (int column = 0; column < GridSize; ++column) {
            for (int row = 0; row < GridSize; ++row) {
                // Weights are read column by column: index column times GridSize plus row.
                const double v = largest > 0.0 ? w[std::size_t(column) * GridSize + row] / largest : 0.0;
                // A weight as large as the map's largest gives fade 0, full colour.
                const int fade = 255 - int(std::lround(std::fabs(v) * 255));
                map.setPixel(column, row, v >= 0 ? qRgb(fade, fade, 255) : qRgb(255, fade, fade));
            }
        }
        // Neuron n sits in column n % 5 and row n / 5; the vertical step leaves room for the
        // 16-pixel label above each map.
        const QPoint at(origin.x() + (n % 5) * (mapSide * 3 / 4 + 16), origin.y() + (n / 5) * (mapSide + 30));
        // Drawn three quarters as wide as high, to match the tablet cell's shape; at 8 pixels per
        // cell, a 20-cell side gives 160 high and 120 wide.
        const QRect target(at.x(), at.y() + 16, mapSide * 3 / 4, mapSide);
        painter.drawText(QRect(at.x(), at.y(), target.width(), 16), Qt::AlignCenter, QString("digit %1").arg(n));
        painter.drawImage(target, map);
        // Shrinking by one keeps the outline inside the image's area.
        painter.drawRect(target.adjusted(0, 0, -1, -1));
    }
}

} // namespace

QImage evaluationPlot(const Evaluation& evaluation, const NeuronBank& bank)
{
    const int confusionWidth = (NeuronCount + 1) * cellSize;
    // Uses the same spacing as drawWeightMaps, so five maps and their gaps fit exactly.
    const int mapsWidth = 5 * (GridSize * mapScale * 3 / 4 + 16);
    const int width = margin * 2 + confusionWidth + margin + mapsWidth;
    // The confusion grid needs 52 pixels of headings above it; the maps need two rows plus their
    // 18-pixel title.
    const int height = margin * 2 + std::max(NeuronCount * cellSize + 52, 2 * (GridSize * mapScale + 30) + 18);
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setPen(Qt::black);
    // The origin is moved down by the 52 pixels its headings are drawn above it.
    drawConfusion(painter, evaluation, QPoint(margin, margin + 52));
    drawWeightMaps(painter, bank, QPoint(margin * 2 + confusionWidth + margin / 2, margin + 18));
    return image;
}

void saveEvaluationPlot(const Evaluation& evaluation, const NeuronBank& bank, const std::string& path)
{
    // QImage::save returns false on failure, which is reported with the path.
    if (!evaluationPlot(evaluation, bank).save(QString::fromStdString(path), "PNG"))
        throw DataError("Cannot write the picture \"" + path + "\"");
}
