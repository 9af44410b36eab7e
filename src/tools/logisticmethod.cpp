/*
 * Fits the ten neurons as softmax regression with mini-batch Adam, then writes the result back
 * into the bank's double weights. Cell values are scaled to 0..1 and the starting weights divided
 * by the same scale, so every score is unchanged by the rescaling. Each pass shuffles the order,
 * lowers the step size and updates the weights batch by batch. Afterwards the accuracy is measured
 * and every weight is scaled so the largest score on the set equals largestSum.
 */
#include "logisticmethod.h"

#include <algorithm>
#include <cmath>
#include <numeric>

#include "progress.h"
#include "seededrandom.h"

namespace {

// Cell values 0..10 scaled to 0..1 keep the steps of the optimiser in a
// comfortable range; the weights are scaled back when written.
constexpr float inputScale = 0.1f;

using Scores = std::array<float, NeuronCount>;

// Weights are laid out one neuron's InputCount values after another; each score is a plain dot
// product with no bias.
void scoresOf(const std::vector<float>& weights, const float* x, Scores& scores)
{
    for (int n = 0; n < NeuronCount; ++n) {
        const float* w = weights.data() + std::size_t(n) * InputCount;
        float sum = 0.0f;
        for (int i = 0; i < InputCount; ++i)
            sum += w[i] * x[i];
        scores[n] = sum;
    }
}

// Softmax probabilities in place; returns the cross-entropy for label.
float softmax(Scores& scores, int label)
{
    // Subtracting the largest score keeps exp from overflowing; the top score becomes exp(0) = 1,
    // so the total is at least 1.
    const float top = *std::max_element(scores.begin(), scores.end());
    float total = 0.0f;
    for (float& s : scores) {
        s = std::exp(s - top);
        total += s;
    }
    for (float& s : scores)
        s /= total;
    // The floor keeps the loss finite when the label's probability underflows to 0.
    return -std::log(std::max(scores[label], 1e-30f));
}

} // namespace

LogisticReport trainLogistic(NeuronBank& bank, const SampleSet& set, const LogisticOptions& options)
{
    LogisticReport report;
    const std::size_t count = set.size();
    // An empty set leaves the bank untouched and avoids dividing by zero in the loss and the
    // accuracy below.
    if (count == 0)
        return report;

    std::vector<float> inputs(count * InputCount);
    for (std::size_t s = 0; s < count; ++s)
        for (int i = 0; i < InputCount; ++i)
            inputs[s * InputCount + i] = float(set.samples[s][i]) * inputScale;

    const std::size_t weightCount = std::size_t(NeuronCount) * InputCount;
    std::vector<float> weights(weightCount);
    // A weight of 0.3 becomes 3.0 while its input of 10 becomes 1.0, so each product stays the
    // same.
    for (int n = 0; n < NeuronCount; ++n)
        for (int i = 0; i < InputCount; ++i)
            weights[std::size_t(n) * InputCount + i] = float(bank[n].Weights[i] / inputScale);

    // Adam: per-weight step sizes cope with inputs that are 10 on almost every
    // drawing (the blank border) beside inputs that rarely are.
    std::vector<float> gradient(weightCount), firstMoment(weightCount, 0.0f), secondMoment(weightCount, 0.0f);
    const float beta1 = 0.9f, beta2 = 0.999f, epsilon = 1e-8f;
    float beta1Power = 1.0f, beta2Power = 1.0f;

    std::vector<std::size_t> order(count);
    std::iota(order.begin(), order.end(), std::size_t(0));
    SeededRandom random(options.seed);
    Progress progress("Training (logistic)", std::size_t(options.passes));
    Scores scores{};
    for (int pass = 0; pass < options.passes; ++pass) {
        // Shuffles in place from the end, drawing from the seeded stream, so a seed gives the same
        // order in every run.
        for (std::size_t i = order.size(); i > 1; --i)
            std::swap(order[i - 1], order[random.below(i)]);
        // The step shrinks along a half cosine to a tenth, so the last passes settle.
        const double progressShare = options.passes > 1 ? double(pass) / (options.passes - 1) : 1.0;
        // Pass 0 uses the full learningRate and the last pass a tenth of it; with 30 passes at
        // 0.01, the middle of the schedule gives 0.0055.
        const float rate = float(options.learningRate * (0.1 + 0.9 * 0.5 * (1 + std::cos(M_PI * progressShare))));
        double lossSum = 0.0;
        // The last batch may be short: 250 drawings in batches of 100 give 100, 100 and 50.
        for (std::size_t start = 0; start < count; start += std::size_t(options.batchSize)) {
            const std::size_t end = std::min(count, start + std::size_t(options.batchSize));
            std::fill(gradient.begin(), gradient.end(), 0.0f);
            for (std::size_t b = start; b < end; ++b) {
                const std::size_t s = order[b];
                const float* x = inputs.data() + s * InputCount;
                scoresOf(weights, x, scores);
                lossSum += softmax(scores, set.labels[s]);
                for (int n = 0; n < NeuronCount; ++n) {
                    // The derivative of cross-entropy with respect to a score is the probability
                    // minus 1 for the label and minus 0 for the others; times the input it gives
                    // the weight's gradient.
                    const float error = scores[n] - (set.labels[s] == n ? 1.0f : 0.0f);
                    float* g = gradient.data() + std::size_t(n) * InputCount;
                    for (int i = 0; i < InputCount; ++i)
                        g[i] += error * x[i];
                }
            }
            // Dividing by the batch's real size averages the short last batch correctly.
            const float batch = float(end - start);
            // These powers correct the moments' bias towards zero: after the first step, 1 -
            // beta1Power is 0.1, so m equals that step's gradient.
            beta1Power *= beta1;
            beta2Power *= beta2;
            for (std::size_t k = 0; k < weightCount; ++k) {
                // The term l2 times w is the gradient of the 0.5 times l2 times w squared penalty
                // added to the loss below.
                const float g = gradient[k] / batch + float(options.l2) * weights[k];
                firstMoment[k] = beta1 * firstMoment[k] + (1 - beta1) * g;
                secondMoment[k] = beta2 * secondMoment[k] + (1 - beta2) * g * g;
                const float m = firstMoment[k] / (1 - beta1Power);
                const float v = secondMoment[k] / (1 - beta2Power);
                weights[k] -= rate * m / (std::sqrt(v) + epsilon);
            }
        }
        double penalty = 0.0;
        for (float w : weights)
            penalty += double(w) * w;
        // The cross-entropy is summed while the weights still move within the pass; only the last
        // pass's value remains.
        report.finalLoss = lossSum / double(count) + 0.5 * options.l2 * penalty;
        progress.advance();
    }

    // Scale so the largest weighted sum on the set is options.largestSum.
    std::size_t correct = 0;
    // Largest magnitude over every neuron's score on every drawing.
    float largest = 0.0f;
    for (std::size_t s = 0; s < count; ++s) {
        scoresOf(weights, inputs.data() + s * InputCount, scores);
        // On a tie, max_element takes the lowest digit.
        const int best = int(std::max_element(scores.begin(), scores.end()) - scores.begin());
        correct += best == set.labels[s];
        for (float v : scores)
            largest = std::max(largest, std::fabs(v));
    }
    report.trainingAccuracy = double(correct) / double(count);
    // If every score is zero, the weights are written unscaled. A largest score of 24 with
    // largestSum 6 gives a factor of 0.25; a positive factor keeps each drawing's best score, so
    // the accuracy above still holds.
    const double factor = largest > 0.0f ? options.largestSum / largest : 1.0;
    for (int n = 0; n < NeuronCount; ++n)
        for (int i = 0; i < InputCount; ++i)
            bank[n].Weights[i] = double(weights[std::size_t(n) * InputCount + i]) * inputScale * factor;
    return report;
}
