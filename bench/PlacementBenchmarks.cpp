#include "bench/PlacementBenchmarks.h"

#include "tests/support/AllocationCount.h"
#include "parquo/BottomLeftFill.h"
#include "parquo/ProblemReader.h"
#include "tests/support/Pieces.h"
#include "tests/support/PlainBottomLeftFill.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <numeric>
#include <random>
#include <string>
#include <utility>
#include <vector>

namespace parquo::bench {

namespace {

// Enough orders that the branch predictor cannot learn them; the same ones for both placements.
constexpr std::size_t OrderCount = 64;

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

    std::vector<PlacementSubject> subjects;
    std::uint32_t seed = 1;
    for (auto& [name, problem] : problems) {
        const std::size_t pieces = problem.pieces.size();
        const std::string suffix = std::to_string(pieces) + " pieces/" + name;
        const std::shared_ptr<const Workload> workload = workloadFor(std::move(problem), seed++);
        subjects.push_back({name, pieces, "plain/" + suffix, "fast/" + suffix});
        benchmark::RegisterBenchmark(subjects.back().plainName.c_str(), plainPlacement, workload)
            ->Unit(benchmark::kMicrosecond);
        benchmark::RegisterBenchmark(subjects.back().fastName.c_str(), fastPlacement, workload)
            ->Unit(benchmark::kMicrosecond);
    }
    return subjects;
}

}  // namespace parquo::bench
