/*
 * Tests the restart operator: once the hall of fame has gone the configured number of generations
 * without change, every individual but each deme's best is replaced by a newly drawn, evaluated
 * one. The operator logs the restart and then counts the stretch again from there. stagnantState
 * prepares two evaluated demes whose hall last changed in generation 10. ordersOf flattens the
 * orders of every deme, in order, so a whole population can be compared before and after apply.
 */
#include "evo/population/Restart.h"

#include "evo/algorithms/Algorithm.h"
#include "evo/core/SimpleRandomizer.h"
#include "evo/engine/State.h"
#include "evo/population/Deme.h"
#include "evo/population/HallOfFame.h"
#include "evo/population/Population.h"
#include "evo/population/StatCalc.h"
#include "tests/support/CapturedStream.h"
#include "tests/support/LoggedTexts.h"
#include "tests/support/PopulationState.h"

#include <gtest/gtest.h>

#include <iostream>

namespace evo {
namespace {

// Two demes of five orders of eight positions, scored by their fixed points through the
// random search algorithm, so that evaluations are counted; the hall of fame last changed
// in generation 10.
StateP stagnantState(Restart& restart, std::uint32_t stagnation)
{
    const StateP state = test::populationState(2, 5, 8, std::make_shared<SimpleRandomizer>(5));
    // The random search algorithm evaluates through the fixed-points evaluator, so the deme
    // statistics count the evaluations done by a restart.
    state->setEvaluator(std::make_shared<test::FixedPointsEvaluator>());
    const AlgorithmP algorithm = state->registeredAlgorithm("RandomSearch");
    algorithm->evaluator = state->evaluator();
    algorithm->owner = state;
    state->setAlgorithm(algorithm);
    restart.declareParameters(state);
    state->registry()->modify("restart.stagnation", stagnation);
    state->population()->build(state);
    algorithm->evaluatePopulation(state);
    // Refreshing at generation 10 makes 10 the hall of fame's last change, which the stagnation is
    // counted from.
    state->context()->generation = 10;
    state->population()->refreshStatistics();
    return state;
}

std::vector<std::vector<std::int32_t>> ordersOf(const Population& population)
{
    std::vector<std::vector<std::int32_t>> orders;
    for (const DemeP& deme : population) {
        for (const IndividualP& individual : *deme)
            orders.push_back(test::orderOf(individual));
    }
    return orders;
}

TEST(Restart, DrawsAllButEachDemesBestAnewAfterTheStagnationAndCountsFromThere)
{
    Restart restart;
    test::CapturedStream out(std::cout);
    const StateP state = stagnantState(restart, 3);
    ASSERT_TRUE(restart.initialize(state));
    const Population& population = *state->population();
    std::vector<IndividualP> bests;
    for (const DemeP& deme : population)
        bests.push_back(SelBestOp().pick(deme->individuals()));
    const auto before = ordersOf(population);
    const std::uint32_t evaluations = population[0]->statistics()->evaluations();

    // 12 − 10 = 2 generations without a change, below the stagnation of 3, so nothing is redrawn.
    state->context()->generation = 12;
    restart.apply(state);
    EXPECT_EQ(ordersOf(population), before) << "two generations without a new best are not three";

    // 13 − 10 = 3 reaches the stagnation and triggers the restart.
    state->context()->generation = 13;
    restart.apply(state);
    const auto after = ordersOf(population);
    std::size_t kept = 0;
    for (std::size_t k = 0; k < before.size(); ++k)
        kept += before[k] == after[k] ? 1 : 0;
    EXPECT_EQ(kept, 2u) << "each deme keeps its best and only that";
    for (std::size_t d = 0; d < population.size(); ++d) {
        EXPECT_NE(std::find(population[d]->begin(), population[d]->end(), bests[d]), population[d]->end());
        for (const IndividualP& individual : *population[d])
            EXPECT_TRUE(individual->fitness->isCurrent());
    }
    // The 8 matches four redrawn individuals in each of the two demes of five.
    EXPECT_EQ(population[0]->statistics()->evaluations(), evaluations + 8) << "every new individual is evaluated";
    EXPECT_EQ(test::loggedTexts(state, 2), std::vector<std::string>{"Restart after 3 generations without improvement"});

    // 15 − 13 = 2 stays below 3, while 16 − 13 = 3 restarts again.
    state->context()->generation = 15;
    restart.apply(state);
    EXPECT_EQ(ordersOf(population), after) << "the stretch counts again from the restart";
    state->context()->generation = 16;
    restart.apply(state);
    EXPECT_NE(ordersOf(population), after);
}

TEST(Restart, IsOffWithoutAStagnationAndInTheLastGeneration)
{
    for (const bool terminating : {false, true}) {
        SCOPED_TRACE(terminating ? "last generation" : "no stagnation set");
        Restart restart;
        // A stagnation of 0 makes initialize return false. With a stagnation of 3, initialize
        // succeeds, but the terminate flag still keeps apply from redrawing at generation 100, far
        // past the stagnation.
        const StateP state = stagnantState(restart, terminating ? 3 : 0);
        EXPECT_EQ(restart.initialize(state), terminating);
        const auto before = ordersOf(*state->population());
        state->context()->terminate = terminating;
        state->context()->generation = 100;
        restart.apply(state);
        EXPECT_EQ(ordersOf(*state->population()), before);
    }
}

}  // namespace
}  // namespace evo
