#include "training.h"

#include <algorithm>
#include <new>
#include <vector>

#include "dotproduct.h"
#include "rounding.h"
#include "saturatedsteps.h"

// roundHalfEven(output) == target without a library call for the targets the
// program uses: an output lies in [-1, 1], where it rounds to +1 exactly
// above 0.5 and to -1 exactly below -0.5 (halves go to the even 0).
bool reachesTarget(double output, std::int32_t target)
{
    if (target == 1)
        return output > 0.5;
    if (target == -1)
        return output < -0.5;
    return roundHalfEven(output) == static_cast<double>(target);
}

namespace {

// A jump shorter than this saves less than working out its length costs.
constexpr std::int64_t ShortestJump = 8;

// The fast loop takes Compute's interleaved sum on every repetition, so the
// terms' magnitudes must stay within LargestSafeMagnitude, where Compute
// takes it, for the whole run. A step moves weight i by at most about
// 5E-7 * (|target| + 1) * |input i|: even 2^63 steps with int32 inputs and
// target add less than 1E41 per input to the magnitudes, far below half the
// bound.
constexpr double LargestStartMagnitude = LargestSafeMagnitude / 2;

// The first weighted sum decides which loop trains: the fast one only while
// its sums stay where Compute takes them.
bool fastLoopTakes(const DotSums& first)
{
    return first.magnitude <= LargestStartMagnitude;
}

bool anyInput(const TNeyron& neuron)
{
    return std::any_of(neuron.Inputs.begin(), neuron.Inputs.end(), [](std::int32_t v) { return v != 0; });
}

// Doubles on a 64-byte boundary: a vector load or store then never straddles
// two cache lines, which costs a fifth of a step on 16-byte aligned memory.
class AlignedDoubles {
public:
    explicit AlignedDoubles(std::size_t count)
        : data_(static_cast<double*>(::operator new(std::max<std::size_t>(count, 1) * sizeof(double), Alignment)))
    {
    }
    ~AlignedDoubles() { ::operator delete(data_, Alignment); }
    AlignedDoubles(const AlignedDoubles&) = delete;
    AlignedDoubles& operator=(const AlignedDoubles&) = delete;

    double* data() { return data_; }

private:
    static constexpr std::align_val_t Alignment{64};
    double* data_;
};

// The neuron's weights while steps are taken: moved to aligned memory for
// the steps and back whenever anything else reads them, an error included.
class StepWeights {
public:
    StepWeights(TNeyron& neuron) : neuron_(neuron), weights_(neuron.Weights.size()) {}
    ~StepWeights() { settle(); }
    StepWeights(const StepWeights&) = delete;
    StepWeights& operator=(const StepWeights&) = delete;

    double* forSteps()
    {
        if (!moved_) {
            std::copy(neuron_.Weights.begin(), neuron_.Weights.end(), weights_.data());
            moved_ = true;
        }
        return weights_.data();
    }

    void settle()
    {
        if (moved_) {
            std::copy(weights_.data(), weights_.data() + neuron_.Weights.size(), neuron_.Weights.begin());
            moved_ = false;
        }
    }

private:
    TNeyron& neuron_;
    AlignedDoubles weights_;
    bool moved_ = false;
};

// One run of the training command on weights small enough for Compute's
// interleaved sum. Every output below is the one Compute would store at that
// point: the same sum, to the bit, through the same tanh; a step's increment
// and the stop test depend on its last bits. A repetition starts with a
// Compute on the weights the previous one ended with, so only the very first
// is done. On an error Output keeps the last value, as it does when Compute
// fails.
class TrainingLoop {
public:
    TrainingLoop(TNeyron& neuron, std::int32_t target, std::int64_t maxRepetitions, double firstSum)
        : neuron_(neuron), target_(target), maxRepetitions_(maxRepetitions),
          count_(neuron.Weights.size()), learnAndDot_(learnAndDotKernel()), inputs_(count_), weights_(neuron)
    {
        std::copy(neuron.Inputs.begin(), neuron.Inputs.end(), inputs_.data());
        store(neuronTanh(firstSum));
    }

    TrainingRun run()
    {
        for (;;) {
            if (run_.repetitions >= maxRepetitions_)
                return finish(TrainingRun::Status::BoundReached);
            if (mayJump_ && pinnedAtOtherEnd() && jumpPinnedSteps())
                continue;
            if (step())
                return finish(TrainingRun::Status::Reached);
        }
    }

private:
    bool pinnedAtOtherEnd() const { return output_ == static_cast<double>(-target_); }

    // Takes at once the steps that keep the output at exactly -target, as
    // each skipped Compute would leave it. False, and no jumps from now on,
    // once the sum is close to where the output leaves -target: from there
    // every step counts.
    bool jumpPinnedSteps()
    {
        weights_.settle();
        const NeuronState state{neuron_.Inputs.data(), neuron_.Weights.data(), count_, neuron_.Output};
        if (steps_.empty())
            steps_ = saturatedSteps(state, target_, LearningRate);
        const std::int64_t jump = saturatedRepetitions(state, target_, steps_, maxRepetitions_ - run_.repetitions);
        if (jump < ShortestJump) {
            mayJump_ = false;
            return false;
        }
        takeSaturatedRepetitions(state, steps_, jump);
        run_.repetitions += jump;
        return true;
    }

    // One repetition: Learn, then Compute; true when it reaches the target.
    bool step()
    {
        ++run_.repetitions;
        const double increment = LearningRate * (static_cast<double>(target_) - output_);
        store(neuronTanh(learnAndDot_(weights_.forSteps(), inputs_.data(), increment, count_)));
        return reachesTarget(output_, target_);
    }

    void store(double output)
    {
        output_ = output;
        neuron_.Output = output;
    }

    TrainingRun finish(TrainingRun::Status status)
    {
        weights_.settle();
        run_.status = status;
        return run_;
    }

    TNeyron& neuron_;
    const std::int32_t target_;
    const std::int64_t maxRepetitions_;
    const std::size_t count_;
    const LearnAndDotKernel learnAndDot_;
    AlignedDoubles inputs_;
    StepWeights weights_;
    TFloats steps_;
    TrainingRun run_;
    double output_ = 0.0;
    bool mayJump_ = true;
};

} // namespace

TrainingRun trainStepByStep(TNeyron& neuron, std::int32_t target, std::int64_t maxRepetitions,
                            ComputeOutput compute)
{
    TrainingRun run;
    if (!anyInput(neuron)) {
        run.status = TrainingRun::Status::NoInput;
        return run;
    }
    while (run.repetitions < maxRepetitions) {
        ++run.repetitions;
        compute(neuron);
        neuron.Learn(target);
        if (reachesTarget(compute(neuron), target))
            return run;
    }
    run.status = TrainingRun::Status::BoundReached;
    return run;
}

bool trainsFast(const TNeyron& neuron)
{
    return fastLoopTakes(dotProduct(neuron.Inputs.data(), neuron.Weights.data(), neuron.Weights.size()));
}

TrainingRun trainToward(TNeyron& neuron, std::int32_t target, std::int64_t maxRepetitions)
{
    TrainingRun run;
    if (!anyInput(neuron)) {
        run.status = TrainingRun::Status::NoInput;
        return run;
    }
    if (maxRepetitions <= 0) {
        run.status = TrainingRun::Status::BoundReached;
        return run;
    }
    const DotSums first = dotProduct(neuron.Inputs.data(), neuron.Weights.data(), neuron.Weights.size());
    if (!fastLoopTakes(first))
        return trainStepByStep(neuron, target, maxRepetitions);
    return TrainingLoop(neuron, target, maxRepetitions, first.sum).run();
}
