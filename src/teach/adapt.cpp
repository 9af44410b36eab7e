#include "adapt.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <stdexcept>
#include <utility>

namespace {

void checkShape(const NeuronBank& bank, const std::vector<Drawing>& drawings)
{
    for (const TNeyron& neuron : bank)
        if (neuron.Weights.size() != std::size_t(InputCount))
            throw std::invalid_argument("adapting needs neurons of 400 weights");
    for (const Drawing& drawing : drawings)
        if (drawing.digit < 0 || drawing.digit >= NeuronCount)
            throw std::invalid_argument("a drawing's digit must be 0..9");
}

// The drawing moved by dx columns and dy rows; cells moved in from outside
// are blank paper.
TSamples shifted(const TSamples& cells, int dx, int dy)
{
    TSamples result;
    result.fill(10);
    for (int column = 0; column < GridSize; ++column)
        for (int row = 0; row < GridSize; ++row) {
            const int from = column - dx, fromRow = row - dy;
            if (from >= 0 && from < GridSize && fromRow >= 0 && fromRow < GridSize)
                result[std::size_t(column * GridSize + row)] = cells[std::size_t(from * GridSize + fromRow)];
        }
    return result;
}

// A few drawings say little about where on the tablet the user draws: each
// one also moved a little keeps the fit from tying a digit to exact cells.
std::vector<Drawing> withShifts(const std::vector<Drawing>& drawings, int shift)
{
    std::vector<Drawing> all;
    for (const Drawing& drawing : drawings)
        for (int dx = -shift; dx <= shift; ++dx)
            for (int dy = -shift; dy <= shift; ++dy)
                if (std::abs(dx) + std::abs(dy) <= shift)
                    all.push_back({shifted(drawing.cells, dx, dy), drawing.digit});
    return all;
}

// The penalty's matrix A: pull on the squared distance plus keep on the
// mean squared change of the sums on the known inputs, the latter seen only
// through changes that add up to zero (P M P with P taking out the mean), so
// A leaves that subspace where it is.
std::vector<double> penaltyMatrix(const AdaptOptions& options)
{
    const std::size_t n = InputCount;
    std::vector<double> a(n * n, 0.0);
    if (options.known != nullptr && !options.known->moments.empty() && options.keep > 0.0) {
        const std::vector<double>& m = options.known->moments;
        if (m.size() != n * n)
            throw std::invalid_argument("the known inputs' moments must be 400 x 400");
        std::vector<double> rowMean(n, 0.0);
        double mean = 0.0;
        for (std::size_t i = 0; i < n; ++i) {
            for (std::size_t j = 0; j < n; ++j)
                rowMean[i] += m[i * n + j];
            rowMean[i] /= double(n);
            mean += rowMean[i];
        }
        mean /= double(n);
        for (std::size_t i = 0; i < n; ++i)
            for (std::size_t j = 0; j < n; ++j)
                a[i * n + j] = options.keep * (m[i * n + j] - rowMean[i] - rowMean[j] + mean);
    }
    for (std::size_t i = 0; i < n; ++i)
        a[i * n + i] += options.pull;
    return a;
}

// Factors the symmetric positive definite a (n x n, row by row) in place
// into L L' (L in the lower triangle) and solves a y = b with it.
class Cholesky {
public:
    Cholesky(std::vector<double> a, std::size_t n) : n_(n), l_(std::move(a))
    {
        for (std::size_t j = 0; j < n_; ++j) {
            double d = l_[j * n_ + j];
            for (std::size_t k = 0; k < j; ++k)
                d -= l_[j * n_ + k] * l_[j * n_ + k];
            if (!(d > 0.0))
                throw std::invalid_argument("the penalty's matrix is not positive definite");
            const double root = std::sqrt(d);
            l_[j * n_ + j] = root;
            for (std::size_t i = j + 1; i < n_; ++i) {
                double v = l_[i * n_ + j];
                for (std::size_t k = 0; k < j; ++k)
                    v -= l_[i * n_ + k] * l_[j * n_ + k];
                l_[i * n_ + j] = v / root;
            }
        }
    }

    void solve(double* y) const
    {
        for (std::size_t i = 0; i < n_; ++i) {
            double v = y[i];
            for (std::size_t k = 0; k < i; ++k)
                v -= l_[i * n_ + k] * y[k];
            y[i] = v / l_[i * n_ + i];
        }
        for (std::size_t i = n_; i-- > 0;) {
            double v = y[i];
            for (std::size_t k = i + 1; k < n_; ++k)
                v -= l_[k * n_ + i] * y[k];
            y[i] = v / l_[i * n_ + i];
        }
    }

private:
    std::size_t n_;
    std::vector<double> l_;
};

// The root mean square over the known inputs of the change's sums: d' M d
// is the mean squared change of a sum for a neuron's change d (the fit's
// units), averaged over the ten neurons.
double changeOnKnown(const std::vector<double>& change, const std::vector<double>& m)
{
    const std::size_t n = InputCount;
    if (m.size() != n * n)
        throw std::invalid_argument("the known inputs' moments must be 400 x 400");
    double sum = 0.0;
    for (int neuron = 0; neuron < NeuronCount; ++neuron) {
        const double* d = change.data() + std::size_t(neuron) * n;
        for (std::size_t i = 0; i < n; ++i) {
            double row = 0.0;
            for (std::size_t j = 0; j < n; ++j)
                row += m[i * n + j] * d[j];
            sum += d[i] * row;
        }
    }
    return std::sqrt(sum / NeuronCount);
}

} // namespace

// The objective is the mean over drawings of max(0, margin - (own - rival))^2
// plus half d' A d for each neuron's change d. Its minimum lies where d is
// A^-1 times a combination of the drawings (the loss's gradient lies in their
// span), so the fit runs on ten coefficients per drawing through the
// drawings' products x' A^-1 y: tens of drawings cost far less than the
// 4,000 weights would. Nesterov's accelerated gradient, preconditioned by A,
// with the step 1 / (a bound on the curvature) converges on this smooth,
// strongly convex objective without any tuning of the step.
namespace {

// The change of each neuron's weights (neuron after neuron, in the fit's
// units) that the fit finds.
std::vector<double> fittedChange(const NeuronBank& bank, const std::vector<Drawing>& drawings, const AdaptOptions& options)
{
    const std::size_t count = drawings.size();

    std::vector<double> x(count * InputCount);
    for (std::size_t s = 0; s < count; ++s)
        for (int i = 0; i < InputCount; ++i)
            x[s * InputCount + i] = drawings[s].cells[std::size_t(i)] * cellScale;

    // The sums on the starting weights come from the drawings as they are;
    // the change is made of drawings less their mean cell, so its weights
    // add up to 0 in each neuron: it moves a neuron's sum by where ink is,
    // not by how much paper is blank, which would raise or lower that digit
    // for every drawing alike (and undo what the neurons knew).
    std::vector<double> centred(x);
    for (std::size_t s = 0; s < count; ++s) {
        double mean = 0.0;
        for (int i = 0; i < InputCount; ++i)
            mean += x[s * InputCount + i];
        mean /= InputCount;
        for (int i = 0; i < InputCount; ++i)
            centred[s * InputCount + i] -= mean;
    }

    // solved[s] = A^-1 centred[s]: the direction a unit of drawing s's coefficient moves the weights.
    const Cholesky penalty(penaltyMatrix(options), InputCount);
    std::vector<double> solved(centred);
    for (std::size_t s = 0; s < count; ++s)
        penalty.solve(solved.data() + s * InputCount);

    // gram[a][b]: how drawing b's coefficient moves the sums on drawing a;
    // start[s][n]: neuron n's sum on drawing s with the starting weights (in
    // the scaled inputs' units, the same sums).
    std::vector<double> gram(count * count), start(count * NeuronCount);
    double trace = 0.0;
    for (std::size_t a = 0; a < count; ++a) {
        for (std::size_t b = 0; b <= a; ++b) {
            double dot = 0.0;
            for (int i = 0; i < InputCount; ++i)
                dot += centred[a * InputCount + i] * solved[b * InputCount + i];
            gram[a * count + b] = gram[b * count + a] = dot;
        }
        trace += gram[a * count + a];
        for (int n = 0; n < NeuronCount; ++n) {
            double sum = 0.0;
            for (int i = 0; i < InputCount; ++i)
                sum += bank[n].Weights[std::size_t(i)] / cellScale * x[a * InputCount + i];
            start[a * NeuronCount + n] = sum;
        }
    }

    // In A's measure the penalty curves by 1 and each drawing's loss at most
    // by 4 x' A^-1 x, so the mean by 4 trace / count.
    const double curvature = 1.0 + 4.0 * trace / double(count);
    const double step = 1.0 / curvature;
    const double momentum = (std::sqrt(curvature) - 1.0) / (std::sqrt(curvature) + 1.0);

    // coef[n][s]: weights = start + sum over s of coef[n][s] * solved[s].
    const std::size_t coefCount = std::size_t(NeuronCount) * count;
    std::vector<double> coef(coefCount, 0.0), previous(coefCount, 0.0), ahead(coefCount), grad(coefCount);
    std::vector<double> scores(NeuronCount);
    for (int k = 0; k < options.steps; ++k) {
        for (std::size_t j = 0; j < coefCount; ++j)
            ahead[j] = coef[j] + momentum * (coef[j] - previous[j]);
        grad = ahead;
        for (std::size_t s = 0; s < count; ++s) {
            for (int n = 0; n < NeuronCount; ++n) {
                double sum = start[s * NeuronCount + n];
                const double* c = ahead.data() + std::size_t(n) * count;
                const double* g = gram.data() + s * count;
                for (std::size_t b = 0; b < count; ++b)
                    sum += c[b] * g[b];
                scores[std::size_t(n)] = sum;
            }
            const int digit = drawings[s].digit;
            int rival = digit == 0 ? 1 : 0;
            for (int n = 0; n < NeuronCount; ++n)
                if (n != digit && scores[std::size_t(n)] > scores[std::size_t(rival)])
                    rival = n;
            const double shortfall = options.margin - (scores[std::size_t(digit)] - scores[std::size_t(rival)]);
            if (shortfall <= 0.0)
                continue;
            const double g = 2.0 * shortfall / double(count);
            grad[std::size_t(digit) * count + s] -= g;
            grad[std::size_t(rival) * count + s] += g;
        }
        previous = coef;
        for (std::size_t j = 0; j < coefCount; ++j)
            coef[j] = ahead[j] - step * grad[j];
    }

    std::vector<double> change(std::size_t(NeuronCount) * InputCount, 0.0);
    for (int n = 0; n < NeuronCount; ++n)
        for (int i = 0; i < InputCount; ++i) {
            double sum = 0.0;
            for (std::size_t s = 0; s < count; ++s)
                sum += coef[std::size_t(n) * count + s] * solved[s * InputCount + i];
            change[std::size_t(n) * InputCount + i] = sum;
        }
    return change;
}

} // namespace

void adaptNeurons(NeuronBank& bank, const std::vector<Drawing>& given, const AdaptOptions& options)
{
    checkShape(bank, given);
    const std::vector<Drawing> drawings = options.shift > 0 ? withShifts(given, options.shift) : given;
    if (drawings.empty() || options.steps <= 0)
        return;
    std::vector<double> change = fittedChange(bank, drawings, options);
    // The guard: drawings far from what the neurons were trained on (small,
    // or in a corner) ask for a change where every known input has ink, and
    // the penalty alone lets a few such drawings outweigh it. Such a change
    // is fitted again with a larger keep: at first keep times how far it
    // went over (the change falls about as keep grows once the drawings'
    // loss outweighs the penalty), then halfway (geometrically) between the
    // largest keep that went over and the smallest that did not. The fit
    // with the smallest keep within the bound is taken; with none, the last
    // one over is scaled back toward the starting weights to the bound.
    double scale = 1.0;
    if (options.guard > 0.0 && options.known != nullptr && !options.known->moments.empty()) {
        double moved = changeOnKnown(change, options.known->moments);
        if (moved > options.guard) {
            AdaptOptions firmer = options;
            double over = std::max(options.keep, 1.0), within = 0.0;
            std::vector<double> last = change;
            double lastMoved = moved;
            change.clear();
            for (int refit = 0; refit < options.guardRefits; ++refit) {
                firmer.keep = within > 0.0 ? std::sqrt(over * within) : over * lastMoved / options.guard;
                std::vector<double> tried = fittedChange(bank, drawings, firmer);
                const double triedMoved = changeOnKnown(tried, options.known->moments);
                if (triedMoved > options.guard) {
                    over = firmer.keep;
                    last = std::move(tried);
                    lastMoved = triedMoved;
                } else {
                    within = firmer.keep;
                    change = std::move(tried);
                }
            }
            if (change.empty()) {
                change = std::move(last);
                scale = options.guard / lastMoved;
            }
        }
    }
    for (int n = 0; n < NeuronCount; ++n) {
        TFloats& weights = bank[n].Weights;
        for (int i = 0; i < InputCount; ++i)
            weights[std::size_t(i)] += scale * change[std::size_t(n) * InputCount + i] * cellScale;
    }
}

double knownChange(const NeuronBank& from, const NeuronBank& to, const KnownInputs& known)
{
    checkShape(from, {});
    checkShape(to, {});
    std::vector<double> change(std::size_t(NeuronCount) * InputCount);
    for (int n = 0; n < NeuronCount; ++n)
        for (int i = 0; i < InputCount; ++i)
            change[std::size_t(n) * InputCount + i] =
                (to[n].Weights[std::size_t(i)] - from[n].Weights[std::size_t(i)]) / cellScale;
    return changeOnKnown(change, known.moments);
}

AdaptOptions adaptOptionsFor(const KnownInputs* known)
{
    AdaptOptions options;
    if (known != nullptr && !known->moments.empty()) {
        options.known = known;
        options.keep = keepWithKnownInputs;
        options.pull = pullWithKnownInputs;
        options.guard = guardWithKnownInputs;
    }
    return options;
}

int countRight(NeuronBank& bank, const std::vector<Drawing>& drawings)
{
    int right = 0;
    for (const Drawing& drawing : drawings)
        right += bank.respond(drawing.cells) == drawing.digit;
    return right;
}

AdaptCheck crossValidate(const NeuronBank& bank, const std::vector<Drawing>& drawings, int folds,
                         const AdaptOptions& options)
{
    checkShape(bank, drawings);
    if (folds < 2)
        throw std::invalid_argument("cross-validation needs two folds or more");
    AdaptCheck check;
    check.drawings = int(drawings.size());
    NeuronBank before = bank;
    check.rightBefore = countRight(before, drawings);

    // Dealing each digit's drawings in turn keeps every digit in every part
    // that can have it, as a user's few drawings per digit need.
    std::vector<int> foldOf(drawings.size());
    int dealt[NeuronCount] = {};
    for (std::size_t s = 0; s < drawings.size(); ++s)
        foldOf[s] = dealt[drawings[s].digit]++ % folds;
    for (int fold = 0; fold < folds; ++fold) {
        std::vector<Drawing> fit, held;
        for (std::size_t s = 0; s < drawings.size(); ++s)
            (foldOf[s] == fold ? held : fit).push_back(drawings[s]);
        if (held.empty())
            continue;
        NeuronBank adapted = bank;
        adaptNeurons(adapted, fit, options);
        check.rightAfter += countRight(adapted, held);
    }
    return check;
}
