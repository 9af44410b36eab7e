/*
 * Runs the neurons' own training command over every drawing of the set, pass after pass, each pass
 * in a fresh seeded order, and tallies the repetitions and outcomes of every command.
 */
#include "loopmethod.h"

#include <numeric>

#include "progress.h"
#include "seededrandom.h"

LoopReport trainLoop(NeuronBank& bank, const SampleSet& set, const LoopOptions& options)
{
    LoopReport report;
    std::vector<std::size_t> order(set.size());
    std::iota(order.begin(), order.end(), std::size_t(0));
    SeededRandom random(options.seed);
    Progress progress("Training (loop)", std::size_t(options.passes) * set.size());
    for (int pass = 0; pass < options.passes; ++pass) {
        // Drawings of one digit in a row would pull the neurons one way, then back.
        random.shuffle(order);
        for (std::size_t index : order) {
            const TSamples& samples = set.samples[index];
            for (int n = 0; n < NeuronCount; ++n) {
                TNeyron& neuron = bank[n];
                // Loads the drawing into the neuron's inputs before its command runs.
                std::copy(samples.begin(), samples.end(), neuron.Inputs.begin());
                // Label 3, for example, gives target 1 to neuron 3 and -1 to the other nine.
                const TrainingRun run = trainToward(neuron, set.labels[index] == n ? 1 : -1, options.bound);
                ++report.commands;
                report.repetitions += run.repetitions;
                // Each comparison adds 0 or 1.
                report.skippedNoInput += run.status == TrainingRun::Status::NoInput;
                report.boundReached += run.status == TrainingRun::Status::BoundReached;
            }
            progress.advance();
        }
    }
    return report;
}
