/*
 * Tests the random search, which gives every individual a fresh genotype and evaluates it once
 * each generation. It also checks how the hall of fame follows the best value: a tie keeps the
 * earlier holder, and only a strictly higher value replaces it and records the generation.
 */
#include "evo/algorithms/RandomSearch.h"

#include "evo/core/SimpleRandomizer.h"
#include "evo/population/HallOfFame.h"
#include "tests/support/CapturedStream.h"
#include "tests/support/TagSearch.h"

#include <gtest/gtest.h>

#include <deque>
#include <iostream>

namespace evo {
namespace {

using Tags = std::vector<std::string>;

// A fresh tag genotype holds "new".
TEST(RandomSearch, RebuildsAndEvaluatesEveryIndividualOncePerGeneration)
{
    const test::TagSearch search = test::tagSearch("RandomSearch", test::numberedTags(50), {}, {},
                                                   std::make_shared<SimpleRandomizer>(5));
    const std::vector<IndividualP> before = search.deme().individuals();

    search.runGeneration();

    EXPECT_EQ(search.tags(), Tags(50, "new"));
    EXPECT_EQ(search.evaluator->scored, Tags(50, "new"));
    EXPECT_EQ(search.deme().individuals(), before) << "the same individuals, with new genotypes";
    EXPECT_EQ(search.evaluations(), 50u + 50u);
}

TEST(RandomSearch, HallOfFameChangesOnlyForAStrictlyBetterDraw)
{
    const test::TagSearch search = test::tagSearch("RandomSearch", {"a", "b"}, {{"a", 5}, {"b", 3}}, {},
                                                   std::make_shared<SimpleRandomizer>(5));
    const StateP& state = search.state;
    test::CapturedStream out(std::cout);
    // Refreshed once before the loop so that a (5) is the starting best.
    state->population()->refreshStatistics();

    const struct {
        std::deque<double> draws;
        bool changes;
        double best;
    } generations[] = {{{5, 4}, false, 5}, {{2, 6}, true, 6}, {{6, 1}, false, 6}, {{3, 7}, true, 7}};
    IndividualP best = state->hallOfFame()->best()[0];
    for (std::uint32_t generation = 1; generation <= 4; ++generation) {
        SCOPED_TRACE(generation);
        const auto& g = generations[generation - 1];
        search.evaluator->sequence = g.draws;
        // Set before each run so that lastChangeGeneration can record 4 for the final improvement.
        state->context()->generation = generation;
        search.runGeneration();
        state->population()->refreshStatistics();

        const IndividualP now = state->hallOfFame()->best()[0];
        EXPECT_EQ(now != best, g.changes);
        EXPECT_EQ(now->fitness->value(), g.best);
        best = now;
    }
    EXPECT_EQ(state->hallOfFame()->lastChangeGeneration(), 4u);
}

}  // namespace
}  // namespace evo
