#include "linearmethod.h"

#include <algorithm>
#include <cmath>
#include <numeric>

#include "progress.h"
#include "seededrandom.h"
#include "steadymath.h"

namespace {

// Cell values 0..10 scaled to 0..1 keep the steps of the optimiser in a
// comfortable range; the weights are scaled back when written.
constexpr float inputScale = 0.1f;

using Scores = std::array<float, NeuronCount>;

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

// Turns scores into the loss's gradient with respect to each score, in
// place; returns the loss of this drawing.
float logisticGradient(Scores& scores, int label)
{
    const float top = *std::max_element(scores.begin(), scores.end());
    float total = 0.0f;
    for (float& s : scores) {
        s = std::exp(s - top);
        total += s;
    }
    for (float& s : scores)
        s /= total;
    const float loss = -std::log(std::max(scores[label], 1e-30f));
    scores[label] -= 1.0f;
    return loss;
}

// Only the strongest rival is pushed down: the window answers with the
// highest output, so the other eight do not matter while they stay below it.
float hingeGradient(Scores& scores, int label)
{
    int rival = label == 0 ? 1 : 0;
    for (int n = 0; n < NeuronCount; ++n)
        if (n != label && scores[n] > scores[rival])
            rival = n;
    const float loss = std::max(0.0f, 1.0f - (scores[label] - scores[rival]));
    scores.fill(0.0f);
    if (loss > 0.0f) {
        scores[rival] = 1.0f;
        scores[label] = -1.0f;
    }
    return loss;
}

} // namespace

LinearReport trainLinear(NeuronBank& bank, const SampleSet& set, const LinearOptions& options)
{
    LinearReport report;
    const std::size_t count = set.size();
    if (count == 0)
        return report;

    std::vector<float> inputs(count * InputCount);
    for (std::size_t s = 0; s < count; ++s)
        for (int i = 0; i < InputCount; ++i)
            inputs[s * InputCount + i] = float(set.samples[s][i]) * inputScale;

    const std::size_t weightCount = std::size_t(NeuronCount) * InputCount;
    std::vector<float> weights(weightCount);
    for (int n = 0; n < NeuronCount; ++n)
        for (int i = 0; i < InputCount; ++i)
            weights[std::size_t(n) * InputCount + i] = float(bank[n].Weights[i] / inputScale);

    // Adam: per-weight step sizes cope with inputs that are 10 on almost every
    // drawing (the blank border) beside inputs that rarely are.
    std::vector<float> gradient(weightCount), firstMoment(weightCount, 0.0f), secondMoment(weightCount, 0.0f);
    const float beta1 = 0.9f, beta2 = 0.999f, epsilon = 1e-8f;
    float beta1Power = 1.0f, beta2Power = 1.0f;
    // Averaging the last steps cancels most of the noise of single batches,
    // which a shrinking step alone removes only slowly. Summed in double so
    // thousands of steps lose nothing.
    std::vector<double> sum(weightCount, 0.0);
    long summedSteps = 0;
    const int firstAveragedPass =
        options.passes - int(std::lround(std::clamp(options.averagedShare, 0.0, 1.0) * options.passes));

    std::vector<std::size_t> order(count);
    std::iota(order.begin(), order.end(), std::size_t(0));
    SeededRandom random(options.seed);
    const bool hinge = options.loss == LinearLoss::Hinge;
    Progress progress(hinge ? "Training (hinge)" : "Training (logistic)", std::size_t(options.passes));
    Scores scores{};
    for (int pass = 0; pass < options.passes; ++pass) {
        random.shuffle(order);
        // The step shrinks along a half cosine to a tenth, so the last passes settle.
        const double progressShare = options.passes > 1 ? double(pass) / (options.passes - 1) : 1.0;
        const float rate = float(options.learningRate * (0.1 + 0.9 * 0.5 * (1 + steady::cos(steady::pi * progressShare))));
        double lossSum = 0.0;
        for (std::size_t start = 0; start < count; start += std::size_t(options.batchSize)) {
            const std::size_t end = std::min(count, start + std::size_t(options.batchSize));
            std::fill(gradient.begin(), gradient.end(), 0.0f);
            for (std::size_t b = start; b < end; ++b) {
                const std::size_t s = order[b];
                const float* x = inputs.data() + s * InputCount;
                scoresOf(weights, x, scores);
                lossSum += hinge ? hingeGradient(scores, set.labels[s]) : logisticGradient(scores, set.labels[s]);
                for (int n = 0; n < NeuronCount; ++n) {
                    const float error = scores[n];
                    if (error == 0.0f)
                        continue;
                    float* g = gradient.data() + std::size_t(n) * InputCount;
                    for (int i = 0; i < InputCount; ++i)
                        g[i] += error * x[i];
                }
            }
            const float batch = float(end - start);
            beta1Power *= beta1;
            beta2Power *= beta2;
            for (std::size_t k = 0; k < weightCount; ++k) {
                const float g = gradient[k] / batch + float(options.l2) * weights[k];
                firstMoment[k] = beta1 * firstMoment[k] + (1 - beta1) * g;
                secondMoment[k] = beta2 * secondMoment[k] + (1 - beta2) * g * g;
                const float m = firstMoment[k] / (1 - beta1Power);
                const float v = secondMoment[k] / (1 - beta2Power);
                weights[k] -= rate * m / (std::sqrt(v) + epsilon);
            }
            if (pass >= firstAveragedPass) {
                for (std::size_t k = 0; k < weightCount; ++k)
                    sum[k] += weights[k];
                ++summedSteps;
            }
        }
        double penalty = 0.0;
        for (float w : weights)
            penalty += double(w) * w;
        report.finalLoss = lossSum / double(count) + 0.5 * options.l2 * penalty;
        progress.advance();
    }
    if (summedSteps > 0)
        for (std::size_t k = 0; k < weightCount; ++k)
            weights[k] = float(sum[k] / double(summedSteps));

    // Scale so the largest weighted sum on the set is options.largestSum.
    std::size_t correct = 0;
    float largest = 0.0f;
    for (std::size_t s = 0; s < count; ++s) {
        scoresOf(weights, inputs.data() + s * InputCount, scores);
        const int best = int(std::max_element(scores.begin(), scores.end()) - scores.begin());
        correct += best == set.labels[s];
        for (float v : scores)
            largest = std::max(largest, std::fabs(v));
    }
    report.trainingAccuracy = double(correct) / double(count);
    const double factor = largest > 0.0f ? options.largestSum / largest : 1.0;
    for (int n = 0; n < NeuronCount; ++n)
        for (int i = 0; i < InputCount; ++i)
            bank[n].Weights[i] = double(weights[std::size_t(n) * InputCount + i]) * inputScale * factor;
    return report;
}
