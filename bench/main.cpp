/*
 * Registers the placement, engine-run and lower-bound benchmarks and runs them through Google
 * Benchmark. A reporter prints the usual console table while collecting each run's
 * "items_per_second" rate by benchmark name, and the "placing" counter where a run has one. At the
 * end it adds the fast-to-plain placement ratio and the layout-command-to-plain ratio for each
 * problem, then the engine run's rate and its share of time spent laying out.
 */
#include "bench/EngineRunBenchmark.h"
#include "bench/LowerBoundBenchmark.h"
#include "bench/PlacementBenchmarks.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

namespace parquo::bench {

namespace {

// The console table, followed by the ratios the benchmarks exist for: fast against plain
// placement at each size, and the share of an engine run that goes into laying out.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    RatioReporter(std::vector<PlacementSubject> placementSubjects, EngineRun run)
        : ConsoleReporter(OO_Tabular), subjects(std::move(placementSubjects)), engineRun(std::move(run))
    {
    }

    // Failed runs are skipped. A later run with the same name overwrites the stored rate, and the
    // placing share is taken from the last run that carries that counter. The base class prints
    // the table afterwards.
    void ReportRuns(const std::vector<Run>& runs) override
    {
        for (const Run& run : runs) {
            const auto items = run.counters.find("items_per_second");
            if (!run.error_occurred && items != run.counters.end())
                evaluationsPerSecond[run.benchmark_name()] = items->second.value;
            const auto placing = run.counters.find("placing");
            if (!run.error_occurred && placing != run.counters.end())
                placingShare = placing->second.value;
        }
        ConsoleReporter::ReportRuns(runs);
    }

    void Finalize() override
    {
        ConsoleReporter::Finalize();
        std::printf("\nFast placement against plain, evaluations per second:\n");
        for (const PlacementSubject& subject : subjects) {
            // A ratio is printed only when both benchmarks of its pair ran. A benchmark filter
            // that leaves one out drops the line instead of dividing by a rate that operator[]
            // would insert as 0.
            if (measured(subject.plainName) && measured(subject.fastName))
                std::printf("  %4zu pieces (%s): %.1fx\n", subject.pieces, subject.problem.c_str(),
                            evaluationsPerSecond[subject.fastName] / evaluationsPerSecond[subject.plainName]);
        }
        std::printf("\nThe layout command (reading, placing, printing) against the plain placement, orders per "
                    "second:\n");
        for (const PlacementSubject& subject : subjects) {
            if (measured(subject.plainName) && measured(subject.commandName))
                std::printf("  %4zu pieces (%s): %.1fx\n", subject.pieces, subject.problem.c_str(),
                            evaluationsPerSecond[subject.commandName] / evaluationsPerSecond[subject.plainName]);
        }
        if (measured(engineRun.name)) {
            std::printf("\nEngine run on %s: %.0f evaluations per second; %.0f%% of its time spent laying out.\n",
                        engineRun.problem.c_str(), evaluationsPerSecond[engineRun.name], 100.0 * placingShare);
        }
    }

private:
    // Uses count rather than operator[] so that asking never adds a zero entry.
    bool measured(const std::string& name) const { return evaluationsPerSecond.count(name) != 0; }

    std::vector<PlacementSubject> subjects;
    EngineRun engineRun;
    std::map<std::string, double> evaluationsPerSecond;
    double placingShare = 0.0;
};

}  // namespace

}  // namespace parquo::bench

int main(int argc, char** argv)
{
    // The names returned here are the keys the reporter later looks up, so they must match the
    // registered benchmark names.
    std::vector<parquo::bench::PlacementSubject> subjects = parquo::bench::registerPlacementBenchmarks();
    parquo::bench::EngineRun engineRun = parquo::bench::registerEngineRunBenchmark();
    parquo::bench::registerLowerBoundBenchmarks();
    // Initialize consumes the library's own flags; any argument left over is reported and ends the
    // program with status 1.
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    parquo::bench::RatioReporter reporter(std::move(subjects), std::move(engineRun));
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
