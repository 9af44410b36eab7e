/*
 * Registers each piece of work as a straightforward benchmark beside fast ones pinned to a vector
 * path, and prints their ratios. ReportRuns keeps the smallest per-iteration CPU and wall times
 * for each name, in first-seen order. Finalize then pairs every name ending in "/straightforward"
 * with its fast variants. Both pass everything on to ConsoleReporter.
 */
#include "ratioreporter.h"

#include <algorithm>
#include <cstdio>
#include <ostream>

#include "vectorpath.h"

namespace {

const std::string Straightforward = "/straightforward";

// Runs body with every inner loop on path, then puts the previous path back.
BenchmarkBody onPath(VectorPath path, BenchmarkBody body)
{
    // The path is fixed when the benchmark is registered, and the path that was active is put back
    // after each run.
    return [path, body](benchmark::State& state) {
        const VectorPath saved = activeVectorPath();
        selectVectorPath(path);
        body(state);
        selectVectorPath(saved);
    };
}

} // namespace

std::vector<benchmark::internal::Benchmark*> registerCompared(const std::string& name,
                                                              BenchmarkBody straightforward,
                                                              BenchmarkBody fast)
{
    std::vector<benchmark::internal::Benchmark*> registered;
    registered.push_back(benchmark::RegisterBenchmark((name + Straightforward).c_str(), straightforward));
    // Captured now, so "/fast" always runs on the path active at registration, whatever path an
    // earlier benchmark left.
    const VectorPath best = activeVectorPath();
    registered.push_back(benchmark::RegisterBenchmark((name + "/fast").c_str(), onPath(best, fast)));
    // The narrower paths this processor can also run, for comparison.
    for (VectorPath path : {VectorPath::Avx2, VectorPath::Plain})
        if (path != best && vectorPathSupported(path) && (best != VectorPath::Plain))
            registered.push_back(benchmark::RegisterBenchmark(
                (name + "/fast-" + vectorPathName(path)).c_str(), onPath(path, fast)));
    return registered;
}

void RatioReporter::ReportRuns(const std::vector<Run>& reports)
{
    for (const Run& run : reports) {
        // A zero iteration count would divide by zero below.
        if (run.error_occurred || run.iterations == 0)
            continue;
        // Only single repetitions and median aggregates count; means and deviations would distort
        // the minimum.
        const bool median = run.run_type == Run::RT_Aggregate && run.aggregate_name == "median";
        if (run.run_type != Run::RT_Iteration && !median)
            continue;
        const std::string& name = run.run_name.function_name;
        // For example, 0.5 s of CPU time over 1000 iterations gives 5E-4 s, printed later as 500
        // us.
        const Seconds seconds{run.cpu_accumulated_time / static_cast<double>(run.iterations),
                              run.real_accumulated_time / static_cast<double>(run.iterations)};
        // CPU and wall minima are lowered separately, so they may come from different repetitions.
        const auto found = fastest_.find(name);
        if (found == fastest_.end()) {
            fastest_[name] = seconds;
            order_.push_back(name);
        } else {
            found->second.cpu = std::min(found->second.cpu, seconds.cpu);
            found->second.wall = std::min(found->second.wall, seconds.wall);
        }
    }
    ConsoleReporter::ReportRuns(reports);
}

void RatioReporter::Finalize()
{
    std::ostream& out = GetOutputStream();
    bool header = false;
    for (const std::string& name : order_) {
        // Only an exact suffix starts a pair: "Response/newNetWeights/straightforward" gives the
        // work name "Response/newNetWeights".
        const std::size_t cut = name.rfind(Straightforward);
        if (cut == std::string::npos || cut + Straightforward.size() != name.size())
            continue;
        const std::string work = name.substr(0, cut);
        const Seconds& slow = fastest_[name];
        // These suffixes must match the names registerCompared builds; a variant that was never
        // registered is not found and is skipped.
        for (const char* variant : {"/fast", "/fast-avx2", "/fast-plain"}) {
            const auto fast = fastest_.find(work + variant);
            // A zero time would make the ratio infinite.
            if (fast == fastest_.end() || fast->second.cpu <= 0.0 || fast->second.wall <= 0.0)
                continue;
            if (!header) {
                out << "\nstraightforward / fast, same run, in CPU time (wall-clock time):\n";
                header = true;
            }
            char line[200];
            // 40 us straightforward against 8 us fast prints 5.0x; the seconds are scaled to
            // microseconds.
            std::snprintf(line, sizeof line, "  %-40s %7.1fx (%5.1fx)   %.3g us vs %.3g us (%.3g vs %.3g)\n",
                          (work + variant).c_str(), slow.cpu / fast->second.cpu, slow.wall / fast->second.wall,
                          slow.cpu * 1E6, fast->second.cpu * 1E6, slow.wall * 1E6, fast->second.wall * 1E6);
            out << line;
        }
    }
    out.flush();
    ConsoleReporter::Finalize();
}
