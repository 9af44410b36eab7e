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

// The set's cell values in the fit's scale, drawing after drawing.
std::vector<float> scaledInputs(const SampleSet& set)
{
    std::vector<float> inputs(set.size() * InputCount);
    for (std::size_t s = 0; s < set.size(); ++s)
        for (int i = 0; i < InputCount; ++i)
            inputs[s * InputCount + i] = float(set.samples[s][i]) * inputScale;
    return inputs;
}

// The bank's weights in the fit's scale, neuron after neuron.
std::vector<float> scaledWeights(const NeuronBank& bank)
{
    std::vector<float> weights(std::size_t(NeuronCount) * InputCount);
    for (int n = 0; n < NeuronCount; ++n)
        for (int i = 0; i < InputCount; ++i)
            weights[std::size_t(n) * InputCount + i] = float(bank[n].Weights[i] / inputScale);
    return weights;
}

// The step size of a pass: it shrinks along a half cosine to a tenth, so
// the last passes settle.
float stepSize(const LinearOptions& options, int pass)
{
    const double progressShare = options.passes > 1 ? double(pass) / (options.passes - 1) : 1.0;
    return float(options.learningRate * (0.1 + 0.9 * 0.5 * (1 + steady::cos(steady::pi * progressShare))));
}

// The loss's gradient summed over the drawings order[first, end) into
// gradient; their losses are added to lossSum one by one.
void batchGradient(std::vector<float>& gradient, double& lossSum, const std::vector<float>& weights,
                   const std::vector<float>& inputs, const SampleSet& set, const std::vector<std::size_t>& order,
                   std::size_t first, std::size_t end, LinearLoss loss)
{
    std::fill(gradient.begin(), gradient.end(), 0.0f);
    Scores scores{};
    for (std::size_t b = first; b < end; ++b) {
        const std::size_t s = order[b];
        const float* x = inputs.data() + s * InputCount;
        scoresOf(weights, x, scores);
        lossSum += loss == LinearLoss::Hinge ? hingeGradient(scores, set.labels[s])
                                             : logisticGradient(scores, set.labels[s]);
        for (int n = 0; n < NeuronCount; ++n) {
            const float error = scores[n];
            if (error == 0.0f)
                continue;
            float* g = gradient.data() + std::size_t(n) * InputCount;
            for (int i = 0; i < InputCount; ++i)
                g[i] += error * x[i];
        }
    }
}

// Adam: per-weight step sizes cope with inputs that are 10 on almost every
// drawing (the blank border) beside inputs that rarely are.
class Adam {
public:
    explicit Adam(std::size_t count) : firstMoment_(count, 0.0f), secondMoment_(count, 0.0f) {}

    // One step on the mean gradient of a batch of `batch` drawings, with the
    // penalty l2 on the squared weights.
    void step(std::vector<float>& weights, const std::vector<float>& gradient, float batch, float l2, float rate)
    {
        beta1Power_ *= beta1;
        beta2Power_ *= beta2;
        for (std::size_t k = 0; k < weights.size(); ++k) {
            const float g = gradient[k] / batch + l2 * weights[k];
            firstMoment_[k] = beta1 * firstMoment_[k] + (1 - beta1) * g;
            secondMoment_[k] = beta2 * secondMoment_[k] + (1 - beta2) * g * g;
            const float m = firstMoment_[k] / (1 - beta1Power_);
            const float v = secondMoment_[k] / (1 - beta2Power_);
            weights[k] -= rate * m / (std::sqrt(v) + epsilon);
        }
    }

private:
    static constexpr float beta1 = 0.9f, beta2 = 0.999f, epsilon = 1e-8f;
    std::vector<float> firstMoment_, secondMoment_;
    float beta1Power_ = 1.0f, beta2Power_ = 1.0f;
};

// Averaging the last steps cancels most of the noise of single batches,
// which a shrinking step alone removes only slowly. Summed in double so
// thousands of steps lose nothing.
class WeightAverage {
public:
    explicit WeightAverage(std::size_t count) : sum_(count, 0.0) {}

    void add(const std::vector<float>& weights)
    {
        for (std::size_t k = 0; k < weights.size(); ++k)
            sum_[k] += weights[k];
        ++steps_;
    }

    // Replaces weights by the mean, if any step was added.
    void takeMean(std::vector<float>& weights) const
    {
        if (steps_ > 0)
            for (std::size_t k = 0; k < weights.size(); ++k)
                weights[k] = float(sum_[k] / double(steps_));
    }

private:
    std::vector<double> sum_;
    long steps_ = 0;
};

double squaredLength(const std::vector<float>& weights)
{
    double sum = 0.0;
    for (float w : weights)
        sum += double(w) * w;
    return sum;
}

// Writes weights into bank scaled so the largest weighted sum on the set is
// largestSum; returns the share of the set they answer right.
double writeScaled(NeuronBank& bank, const std::vector<float>& weights, const std::vector<float>& inputs,
                   const SampleSet& set, double largestSum)
{
    std::size_t correct = 0;
    float largest = 0.0f;
    Scores scores{};
    for (std::size_t s = 0; s < set.size(); ++s) {
        scoresOf(weights, inputs.data() + s * InputCount, scores);
        const int best = int(std::max_element(scores.begin(), scores.end()) - scores.begin());
        correct += best == set.labels[s];
        for (float v : scores)
            largest = std::max(largest, std::fabs(v));
    }
    const double factor = largest > 0.0f ? largestSum / largest : 1.0;
    for (int n = 0; n < NeuronCount; ++n)
        for (int i = 0; i < InputCount; ++i)
            bank[n].Weights[i] = double(weights[std::size_t(n) * InputCount + i]) * inputScale * factor;
    return double(correct) / double(set.size());
}

} // namespace

LinearReport trainLinear(NeuronBank& bank, const SampleSet& set, const LinearOptions& options)
{
    LinearReport report;
    const std::size_t count = set.size();
    if (count == 0)
        return report;

    const std::vector<float> inputs = scaledInputs(set);
    std::vector<float> weights = scaledWeights(bank);
    std::vector<float> gradient(weights.size());
    Adam adam(weights.size());
    WeightAverage average(weights.size());
    const int firstAveragedPass =
        options.passes - int(std::lround(std::clamp(options.averagedShare, 0.0, 1.0) * options.passes));

    std::vector<std::size_t> order(count);
    std::iota(order.begin(), order.end(), std::size_t(0));
    SeededRandom random(options.seed);
    Progress progress(options.loss == LinearLoss::Hinge ? "Training (hinge)" : "Training (logistic)",
                      std::size_t(options.passes));
    for (int pass = 0; pass < options.passes; ++pass) {
        random.shuffle(order);
        const float rate = stepSize(options, pass);
        double lossSum = 0.0;
        for (std::size_t first = 0; first < count; first += std::size_t(options.batchSize)) {
            const std::size_t end = std::min(count, first + std::size_t(options.batchSize));
            batchGradient(gradient, lossSum, weights, inputs, set, order, first, end, options.loss);
            adam.step(weights, gradient, float(end - first), float(options.l2), rate);
            if (pass >= firstAveragedPass)
                average.add(weights);
        }
        report.finalLoss = lossSum / double(count) + 0.5 * options.l2 * squaredLength(weights);
        progress.advance();
    }
    average.takeMean(weights);
    report.trainingAccuracy = writeScaled(bank, weights, inputs, set, options.largestSum);
    return report;
}
