#include "training.h"

#include <algorithm>

#include "numberformat.h"

TrainingRun trainToward(TNeyron& neuron, std::int32_t target, std::int64_t maxRepetitions)
{
    TrainingRun run;
    const bool anyInput = std::any_of(neuron.Inputs.begin(), neuron.Inputs.end(),
                                      [](std::int32_t v) { return v != 0; });
    if (!anyInput) {
        run.status = TrainingRun::Status::NoInput;
        return run;
    }
    for (;;) {
        if (run.repetitions >= maxRepetitions) {
            run.status = TrainingRun::Status::BoundReached;
            return run;
        }
        ++run.repetitions;
        neuron.Compute();
        neuron.Learn(target);
        // Halves to even: 0.5 rounds to 0, so the run ends beyond +-0.5.
        if (roundHalfEven(neuron.Compute()) == static_cast<double>(target))
            return run;
    }
}

int bestIndex(const double* outputs, int count)
{
    double best = -1.0;
    int result = -1;
    for (int n = 0; n < count; ++n) {
        // Strictly greater: on equal outputs the lower digit wins.
        if (outputs[n] > best) {
            best = outputs[n];
            result = n;
        }
    }
    return result;
}
