#pragma once
// One tanh neuron: integer inputs, double weights, and an output that is the
// hyperbolic tangent of their weighted sum.

#include <cstdint>
#include <string>
#include <vector>

using TInts = std::vector<std::int32_t>;
using TFloats = std::vector<double>;

constexpr int NeuronCount = 10;
constexpr int GridSize = 20;
constexpr int InputCount = GridSize * GridSize;
constexpr double LearningRate = 1E-7;

// Beyond this |sum| the exponential in tanh leaves the 80-bit extended range
// (ln of its largest value); such a sum is an overflow, not an output of +-1.
constexpr double MaxTanhArgument = 11356.523406294143;

class TNeyron {
public:
    // Create: count inputs and weights, all 0; Header 0; Output 0.0.
    explicit TNeyron(std::int32_t count);

    // tanh of sum(Inputs[i] * Weights[i]), stored in Output and returned.
    // Sums that no order of addition can overflow are added fast; beyond,
    // the first fault left to right is the FloatError ("Invalid floating
    // point operation" for an infinite or NaN weight, else "Floating point
    // overflow", also for a sum beyond MaxTanhArgument). Output is kept on
    // every error.
    double Compute();

    // One delta-rule step toward target (+1 or -1) from the stored Output:
    // Weights[i] += (LearningRate * (target - Output)) * Inputs[i].
    void Learn(std::int32_t target);

    // Every weight drawn afresh from the process-wide generator as one of
    // -0.4, -0.2, 0.0 (two draws each), then Compute once.
    void RandomizeWeights();

    // Reads Header and weights from the named file if it exists (a directory
    // counts as missing, a dangling link does not). Throws FileError and
    // keeps the neuron as it was if the file is not a regular one, cannot be
    // read or does not hold one weight per input. Waits while another
    // process saves the file.
    void LoadFromFile(const std::string& name);

    // Writes Header and weights to the named file, replacing it whole or not
    // at all, through a symbolic link if it is one. Throws FileError
    // ("Cannot create file ...") on failure. Waits while another process
    // reads the file.
    void SaveToFile(const std::string& name) const;

    std::int32_t Header = 0;
    double Output = 0.0;
    TInts Inputs;
    TFloats Weights;
};

// tanh with the neuron's rules: exactly 0 for |s| <= 1E-16, FloatError for a
// non-finite s or |s| > MaxTanhArgument.
double neuronTanh(double s);
