/*
 * Runs the benchmarks: unknown flags end with status 1, every group is registered before the run
 * starts, and results go through RatioReporter with the active vector path recorded in the
 * context.
 */
#include <benchmark/benchmark.h>

#include "ratioreporter.h"
#include "vectorpath.h"

void registerResponseBenchmarks();
void registerTrainingBenchmarks();
void registerWeightFileBenchmarks();

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    registerResponseBenchmarks();
    registerTrainingBenchmarks();
    registerWeightFileBenchmarks();
    benchmark::AddCustomContext("fast vector path", vectorPathName(activeVectorPath()));
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
