#pragma once
// Benchmarks measured in pairs: "<work>/straightforward" beside "<work>/fast"
// (the best vector path) and, on a processor with wider vectors,
// "<work>/fast-plain" (the path every x86-64 has). On a shared, noisy
// machine absolute times drift; the ratio within one run is the figure that
// counts, so the reporter prints it after the usual table.

#include <benchmark/benchmark.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

using BenchmarkBody = std::function<void(benchmark::State&)>;

// Registers name/straightforward and the fast variants; returns them all so
// the caller can set units and timing options on each.
std::vector<benchmark::internal::Benchmark*> registerCompared(const std::string& name,
                                                              BenchmarkBody straightforward,
                                                              BenchmarkBody fast);

// The console table, then "straightforward / fast" for every pair, taken from
// the fastest repetition of each (the one least disturbed by other work), or
// from the medians when only aggregates are reported; in CPU time, which
// leaves out the time other work holds the processor, and in wall-clock time.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& reports) override;
    void Finalize() override;

private:
    struct Seconds {
        double cpu = 0.0;
        double wall = 0.0;
    };
    std::map<std::string, Seconds> fastest_;
    std::vector<std::string> order_;
};
