// Weight files: one neuron saved (crash-safe: written, flushed to disk and
// renamed) and loaded. There is no faster form of these to compare with; the
// figures show what the window's start-up and shut-down pay per file.

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "tablets.h"
#include "uNeuro.h"

namespace {

// A fresh directory for the benchmark's files, removed afterwards.
class ScratchDirectory {
public:
    ScratchDirectory()
    {
        char pattern[] = "/tmp/ormiquent-bench-XXXXXX";
        if (::mkdtemp(pattern) != nullptr)
            path_ = pattern;
    }
    ~ScratchDirectory()
    {
        std::error_code ignored;
        if (!path_.empty())
            std::filesystem::remove_all(path_, ignored);
    }
    ScratchDirectory(const ScratchDirectory&) = delete;
    ScratchDirectory& operator=(const ScratchDirectory&) = delete;

    bool ok() const { return !path_.empty(); }
    std::string file(const std::string& name) const { return path_ + "/" + name; }

private:
    std::string path_;
};

TNeyron newNetNeuron()
{
    TNeyron n(InputCount);
    n.Weights = newNetWeights()[0];
    return n;
}

void saveWeightFile(benchmark::State& state)
{
    ScratchDirectory dir;
    if (!dir.ok()) {
        state.SkipWithError("no scratch directory");
        return;
    }
    const TNeyron neuron = newNetNeuron();
    const std::string name = dir.file("0.hlt");
    for (auto _ : state)
        neuron.SaveToFile(name);
}

void loadWeightFile(benchmark::State& state)
{
    ScratchDirectory dir;
    if (!dir.ok()) {
        state.SkipWithError("no scratch directory");
        return;
    }
    const std::string name = dir.file("0.hlt");
    newNetNeuron().SaveToFile(name);
    TNeyron neuron(InputCount);
    for (auto _ : state) {
        neuron.LoadFromFile(name);
        benchmark::DoNotOptimize(neuron.Weights.data());
    }
}

} // namespace

void registerWeightFileBenchmarks()
{
    benchmark::RegisterBenchmark("WeightFile/save", saveWeightFile)->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark("WeightFile/load", loadWeightFile)->Unit(benchmark::kMicrosecond);
}
