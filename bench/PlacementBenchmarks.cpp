#include "bench/PlacementBenchmarks.h"

#include "cli/CommandLine.h"
#include "parquo/files/ProblemImport.h"
#include "parquo/files/ProblemReader.h"
#include "parquo/files/ResultFile.h"
#include "parquo/layout/BottomLeftFill.h"
#include "tests/support/AllocationCount.h"
#include "tests/support/Pieces.h"
#include "tests/support/PlainBottomLeftFill.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <ostream>
#include <streambuf>
#include <cstdint>
#include <memory>
#include <numeric>
#include <random>
#include <string>
#include <utility>
#include <vector>

namespace parquo::bench {

namespace {

// Enough orders that the branch predictor cannot learn them; the same ones for both
// placements and, as a result file, for the layout command.
constexpr std::size_t OrderCount = 1500;

struct Workload {
    Problem problem;
    std::vector<std::vector<std::int32_t>> orders;
};

std::shared_ptr<const Workload> workloadFor(Problem problem, std::uint32_t seed)
{
    auto workload = std::make_shared<Workload>();
    std::mt19937 random(seed);
    workload->orders.assign(OrderCount, std::vector<std::int32_t>(problem.pieces.size()));
    for (std::vector<std::int32_t>& order : workload->orders) {
        std::iota(order.begin(), order.end(), 0);
        std::shuffle(order.begin(), order.end(), random);
    }
    workload->problem = std::move(problem);
    return workload;
}

void reportEvaluations(benchmark::State& state, std::size_t allocations)
{
    state.SetItemsProcessed(state.iterations());
    state.counters["allocs/eval"] =
        benchmark::Counter(static_cast<double>(allocations) / static_cast<double>(state.iterations()));
}

void plainPlacement(benchmark::State& state, const std::shared_ptr<const Workload>& workload)
{
    std::size_t next = 0;
    const std::size_t allocationsBefore = test::allocationCount();
    for (auto _ : state) {
        const std::vector<std::int32_t>& order = workload->orders[next++ % OrderCount];
        benchmark::DoNotOptimize(test::plainLayoutFitness(workload->problem, order));
    }
    reportEvaluations(state, test::allocationCount() - allocationsBefore);
}

// The runner's layout command on a problem file and a result file of random orders,
// written to a temporary folder: every order read, laid out and printed, per iteration.
struct CommandWorkload {
    std::string problemFile;
    std::string resultFile;
    std::size_t orders = 0;
};

std::shared_ptr<const CommandWorkload> commandWorkloadFor(const Workload& placed, const std::string& name)
{
    auto workload = std::make_shared<CommandWorkload>();
    const std::filesystem::path folder = std::filesystem::temp_directory_path() / "parquo-bench";
    std::filesystem::create_directories(folder);
    workload->problemFile = (folder / (name + ".txt")).string();
    workload->resultFile = (folder / (name + ".out")).string();
    workload->orders = placed.orders.size();
    ImportedPieces pieces;
    for (const parquo_graphics::Polygon& piece : placed.problem.pieces)
        pieces.types.push_back({piece.id, piece.width, piece.height, 1});
    std::ofstream(workload->problemFile) << problemFileText(pieces, placed.problem.stripWidth, "benchmark " + name);
    std::ofstream results(workload->resultFile);
    for (const std::vector<std::int32_t>& order : placed.orders)
        results << resultLine(order);
    return workload;
}

// Swallows what is written to it: the command's table.
class NullBuffer : public std::streambuf {
protected:
    int overflow(int c) override { return traits_type::not_eof(c); }
};

void layoutCommand(benchmark::State& state, const std::shared_ptr<const CommandWorkload>& workload)
{
    NullBuffer nothing;
    std::ostream out(&nothing);
    std::ostream err(&nothing);
    for (auto _ : state) {
        if (runCommandLine({"layout", workload->problemFile, workload->resultFile}, out, err) != ExitOk)
            state.SkipWithError("the layout command failed");
    }
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(workload->orders));
}

void fastPlacement(benchmark::State& state, const std::shared_ptr<const Workload>& workload)
{
    BottomLeftFiller filler;
    // The filler's buffers grow on the first layout; what is measured is every one after it.
    layoutFitness(workload->problem, workload->orders[0], filler);
    std::size_t next = 0;
    const std::size_t allocationsBefore = test::allocationCount();
    for (auto _ : state) {
        const std::vector<std::int32_t>& order = workload->orders[next++ % OrderCount];
        benchmark::DoNotOptimize(layoutFitness(workload->problem, order, filler));
    }
    reportEvaluations(state, test::allocationCount() - allocationsBefore);
}

}  // namespace

std::vector<PlacementSubject> registerPlacementBenchmarks()
{
    std::vector<std::pair<std::string, Problem>> problems;
    for (const char* name : {"C1P1", "C4P1", "C6P1", "C7P1"})
        problems.emplace_back(name, loadProblem(std::string(PARQUO_SOURCE_DIR) + "/input/" + name + ".txt"));
    // No sample has 500 pieces: these are cut as the samples were, from a rectangle twice
    // as wide and high as C7's 160 x 240, so the pieces are of a size like C7's (300 cells
    // on average against 200).
    std::mt19937 random(500);
    problems.emplace_back("cut320x480", test::problemOf(320, test::cutRectangle({320, 480}, 500, random)));
    // A workshop's roll 1.2 m wide in cells of 0.1 mm: a strip 12,000 cells wide, far beyond
    // the widths kept as bit rows, with 344 parts cut from 0.9 m of it.
    problems.emplace_back("cut12000x9000", test::problemOf(12000, test::cutRectangle({12000, 9000}, 344, random)));

    std::vector<PlacementSubject> subjects;
    std::uint32_t seed = 1;
    for (auto& [name, problem] : problems) {
        const std::size_t pieces = problem.pieces.size();
        const std::string suffix = std::to_string(pieces) + " pieces/" + name;
        const std::shared_ptr<const Workload> workload = workloadFor(std::move(problem), seed++);
        subjects.push_back({name, pieces, "plain/" + suffix, "fast/" + suffix, "layout command/" + suffix});
        benchmark::RegisterBenchmark(subjects.back().commandName.c_str(), layoutCommand,
                                     commandWorkloadFor(*workload, name))
            ->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark(subjects.back().plainName.c_str(), plainPlacement, workload)
            ->Unit(benchmark::kMicrosecond);
        benchmark::RegisterBenchmark(subjects.back().fastName.c_str(), fastPlacement, workload)
            ->Unit(benchmark::kMicrosecond);
    }
    return subjects;
}

}  // namespace parquo::bench
