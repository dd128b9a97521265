/*
 * Drives a steady-state tournament search by hand on the 16-piece C1P1 problem, wiring the
 * algorithm, crossover, mutation and the evaluation operator into one state and initializing them
 * in the order the engine uses. It then evaluates the initial population and runs fifteen
 * generations, checking after each that the evaluation count grows by the population size, that
 * the hall of fame's best fitness never drops, and that this fitness equals a fresh layout of the
 * champion's order.
 */
#include "evo/algorithms/Algorithm.h"
#include "evo/core/SimpleRandomizer.h"
#include "evo/engine/State.h"
#include "evo/population/HallOfFame.h"
#include "evo/population/Population.h"
#include "evo/population/StatCalc.h"
#include "evo/variation/Crossover.h"
#include "evo/variation/Mutation.h"
#include "parquo/layout/BottomLeftFill.h"
#include "parquo/search/ParquoEvalOp.h"
#include "tests/support/CapturedStream.h"
#include "tests/support/PopulationState.h"

#include <gtest/gtest.h>

#include <iostream>

namespace parquo {
namespace {

// A small search driven step by step as the engine's run loop drives it: the default
// algorithm on a 16-piece problem, every operator but SPX (which evaluates on its own)
// with equal probability.
TEST(SearchByHand, TournamentGenerationsNeverLoseTheBestLayout)
{
    evo::test::CapturedStream out(std::cout);
    const evo::StateP state = evo::test::permutationState(1, std::make_shared<evo::SimpleRandomizer>(7));
    const auto evalOp = std::make_shared<ParquoEvalOp>();
    const evo::AlgorithmP algorithm = state->registeredAlgorithm("SteadyStateTournament");
    state->population()->declareParameters(state);
    state->crossover()->declareParameters(state);
    state->mutation()->declareParameters(state);
    algorithm->declareParameters(state);
    evalOp->declareParameters(state);
    const evo::RegistryP registry = state->registry();
    registry->modify("tsp.infile", std::string("input/C1P1.txt"));
    registry->modify("population.size", std::uint32_t{20});
    // Twelve crossover operators at 1/12 each add up to 1, so each is equally likely.
    for (const char* key : {"crx.PMX", "crx.PBX", "crx.OX", "crx.COSA", "crx.cyclic", "crx.cyclic2", "crx.OBX",
                            "crx.ULX", "crx.OX2", "crx.OPX", "crx.DPX", "crx.UPMX"})
        registry->modify(std::string("Permutation.") + key, 1.0 / 12);
    // These links are what the engine's run loop sets up; without them runGeneration has no
    // evaluator or variation operators.
    algorithm->evaluator = evalOp;
    algorithm->crossover = state->crossover();
    algorithm->mutation = state->mutation();
    algorithm->owner = state;
    state->setAlgorithm(algorithm);
    algorithm->initialize(state);
    state->population()->build(state);
    state->mutation()->initialize(state);
    state->crossover()->initialize(state);
    // The evaluation operator is initialized after the population is built, so it can resize the
    // existing permutations to the problem.
    ASSERT_TRUE(evalOp->initialize(state));
    state->buildTestIndividual();

    const evo::StatCalcP counter = (*state->population())[0]->statistics();
    algorithm->evaluatePopulation(state);
    state->population()->refreshStatistics();
    // The initial evaluation scores each of the 20 individuals once.
    EXPECT_EQ(counter->evaluations(), 20u);
    double best = state->hallOfFame()->best()[0]->fitness->value();
    for (std::uint32_t generation = 1; generation <= 15; ++generation) {
        state->context()->generation = generation;
        algorithm->runGeneration(state);
        state->population()->refreshStatistics();
        // Each generation adds exactly one population's worth of evaluations, 20.
        EXPECT_EQ(counter->evaluations(), 20u * (generation + 1));
        const evo::IndividualP champion = state->hallOfFame()->best()[0];
        // The best fitness may stay the same but never fall.
        EXPECT_GE(champion->fitness->value(), best);
        best = champion->fitness->value();
        // The stored fitness is the layout's.
        EXPECT_EQ(best, layoutFitness(evalOp->problem(), evo::test::orderOf(champion)));
    }
    EXPECT_GT(best, 0.0);
}

}  // namespace
}  // namespace parquo
