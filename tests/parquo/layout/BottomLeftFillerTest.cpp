#include "parquo/layout/BottomLeftFiller.h"

#include "parquo/layout/BottomLeftFill.h"
#include "tests/support/AllocationCount.h"
#include "tests/support/Pieces.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>
#include <random>

namespace parquo {
namespace {

std::vector<std::vector<std::int32_t>> shuffledOrders(std::size_t pieceCount, std::size_t howMany, std::mt19937& random)
{
    std::vector<std::vector<std::int32_t>> orders(howMany, std::vector<std::int32_t>(pieceCount));
    for (std::vector<std::int32_t>& order : orders) {
        std::iota(order.begin(), order.end(), 0);
        std::shuffle(order.begin(), order.end(), random);
    }
    return orders;
}

// The evaluation of every individual of a search lays out one order; once the filler's
// buffers fit the problem, that must not touch the heap.
TEST(BottomLeftFiller, AllocatesNothingOnceItsBuffersHaveGrown)
{
    std::mt19937 random(7);
    const std::vector<Problem> problems{
        test::problemOf(160, test::cutRectangle({160, 240}, 500, random)),
        test::problemOf(20, test::cutRectangle({20, 20}, 16, random)),
        test::problemOf(1000000, test::cutRectangle({1000000, 1000}, 200, random)),
    };
    std::vector<std::vector<std::vector<std::int32_t>>> orders;
    for (const Problem& problem : problems)
        orders.push_back(shuffledOrders(problem.pieces.size(), 20, random));
    BottomLeftFiller filler;
    for (std::size_t p = 0; p < problems.size(); ++p)
        layoutFitness(problems[p], orders[p][0], filler);

    const std::size_t before = test::allocationCount();
    double total = 0.0;
    for (std::size_t round = 0; round < 20; ++round) {
        for (std::size_t p = 0; p < problems.size(); ++p)
            total += layoutFitness(problems[p], orders[p][round], filler);
    }
    EXPECT_EQ(test::allocationCount() - before, 0u);
    EXPECT_GT(total, 0.0);

    // Without a filler of its own the placement allocates, so the count above means something.
    const std::size_t beforeFresh = test::allocationCount();
    layoutFitness(problems[0], orders[0][1]);
    EXPECT_GT(test::allocationCount() - beforeFresh, 0u);
}

}  // namespace
}  // namespace parquo
