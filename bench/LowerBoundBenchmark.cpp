/*
 * Registers timings of bestLowerBound on five generated problems. One mt19937 seeded with 344
 * draws every piece in registration order, so each problem is the same from run to run but depends
 * on the draws made before it. Each problem is moved into a shared_ptr to const that the
 * registered benchmark keeps, so it outlives this function. After timing, each benchmark reports
 * the bound's height as the counter "bound".
 */
#include "bench/LowerBoundBenchmark.h"

#include "parquo/layout/LowerBound.h"
#include "tests/support/Pieces.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>
#include <random>
#include <string>
#include <utility>
#include <vector>

namespace parquo::bench {

namespace {

void lowerBound(benchmark::State& state, const std::shared_ptr<const Problem>& problem)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(bestLowerBound(*problem));
    // The bound is computed once more outside the timed loop, only to report its height.
    state.counters["bound"] = benchmark::Counter(static_cast<double>(bestLowerBound(*problem).height));
}

// `copies` of each of `sizes`, each size's copies one after another as the reader expands
// a piece type's quantity.
Problem copiesOf(std::int32_t stripWidth, const std::vector<test::Size>& sizes, std::size_t copies)
{
    std::vector<test::Size> pieces;
    for (const test::Size size : sizes)
        pieces.insert(pieces.end(), copies, size);
    return test::problemOf(stripWidth, pieces);
}

// 144 parts wider than half a roll 12,000 cells wide and 200 that fit beside them.
Problem wideParts(std::mt19937& random)
{
    std::vector<test::Size> parts;
    // Widths from 6001 on exceed half of 12000, so no two of these parts fit side by side
    // unturned. A braced list evaluates its elements left to right, so width is drawn before
    // height.
    for (int k = 0; k < 144; ++k)
        parts.push_back({std::uniform_int_distribution<std::int32_t>(6001, 10000)(random),
                         std::uniform_int_distribution<std::int32_t>(3000, 9000)(random)});
    for (int k = 0; k < 200; ++k)
        parts.push_back({std::uniform_int_distribution<std::int32_t>(1000, 4500)(random),
                         std::uniform_int_distribution<std::int32_t>(1000, 4000)(random)});
    return test::problemOf(12000, parts);
}

}  // namespace

void registerLowerBoundBenchmarks()
{
    std::mt19937 random(344);
    std::vector<std::pair<std::string, Problem>> problems;
    problems.emplace_back("1000000 pieces of 20 sizes",
                          copiesOf(12000, test::cutRectangle({12000, 900}, 20, random), 50000));
    Problem parts = test::problemOf(12000, test::cutRectangle({12000, 9000}, 344, random));
    // The problem is copied here, so the next entry differs from this one only in turning.
    problems.emplace_back("344 distinct parts, 12000 wide", parts);
    parts.turning = true;
    problems.emplace_back("344 distinct parts, 12000 wide, turning", parts);
    problems.emplace_back("344 parts, 144 wider than half", wideParts(random));
    problems.emplace_back("20000 distinct sizes, 100000 wide",
                          test::problemOf(100000, test::cutRectangle({100000, 100000}, 20000, random)));
    for (auto& [name, problem] : problems)
        benchmark::RegisterBenchmark(("lower bound/" + name).c_str(), lowerBound,
                                     std::make_shared<const Problem>(std::move(problem)))
            ->Unit(benchmark::kMillisecond);
}

}  // namespace parquo::bench
