#include "uNeuro.h"

#include <cmath>

#include "dotproduct.h"
#include "errors.h"
#include "fileio.h"
#include "random.h"
#include "weightfile.h"

TNeyron::TNeyron(std::int32_t count)
    : Inputs(static_cast<std::size_t>(count), 0)
    , Weights(static_cast<std::size_t>(count), 0.0)
{
}

double neuronTanh(double s)
{
    if (!std::isfinite(s) || std::fabs(s) > MaxTanhArgument)
        throw FloatError(FloatError::overflow);
    // Below this the quotient is 0 in the precision the output is kept in.
    if (std::fabs(s) <= 1E-16)
        return 0.0;
    return std::tanh(s);
}

double TNeyron::Compute()
{
    const DotSums dot = dotProduct(Inputs.data(), Weights.data(), Inputs.size());
    Output = neuronTanh(neuronSum(dot, Inputs.data(), Weights.data(), Inputs.size()));
    return Output;
}

void TNeyron::Learn(std::int32_t target)
{
    const double d = static_cast<double>(target) - Output;
    // Formed once as a double, then scaled by each input: the stored weights
    // depend on this rounding, so it must not be folded into one operation.
    const double increment = LearningRate * d;
    for (std::size_t i = 0; i < Weights.size(); ++i)
        Weights[i] = Weights[i] + increment * static_cast<double>(Inputs[i]);
}

void TNeyron::RandomizeWeights()
{
    for (double& w : Weights) {
        const std::int32_t a = Random(3) - 2;
        // Always 5, but the draw still advances the generator.
        const std::int32_t b = Random(1) + 5;
        w = static_cast<double>(a) / static_cast<double>(b);
    }
    Compute();
}

void TNeyron::LoadFromFile(const std::string& name)
{
    if (!fileExists(name))
        return;
    WeightImage image = readWeightFile(name, Weights.size());
    Header = image.header;
    Weights = std::move(image.weights);
}

void TNeyron::SaveToFile(const std::string& name) const
{
    writeFileAtomically(name, encodeWeights(Header, Weights));
}
