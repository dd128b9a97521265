#include "evo/algorithms/SteadyStateTournament.h"

#include "evo/core/InitError.h"
#include "evo/core/SimpleRandomizer.h"
#include "evo/engine/State.h"
#include "evo/population/Population.h"
#include "evo/population/StatCalc.h"
#include "evo/variation/Crossover.h"
#include "evo/variation/Mutation.h"
#include "tests/support/CapturedStream.h"
#include "tests/support/PopulationState.h"
#include "tests/support/ScriptedRandomizer.h"

#include <gtest/gtest.h>

#include <iostream>

namespace evo {
namespace {

using test::ScriptedRandomizer;

// A state ready to step: one deme of `demeSize` permutations of `size` positions, all
// evaluated to 0, with the tournament algorithm initialised at `tournamentSize`, drawing
// from a source seeded with `seed` (a fresh seed for 0).
StateP tournamentState(std::uint32_t demeSize, std::uint32_t size, std::uint32_t tournamentSize = 3,
                       std::uint32_t seed = 0)
{
    const StateP state = test::populationState(1, demeSize, size, std::make_shared<SimpleRandomizer>(seed));
    const AlgorithmP algorithm = state->registeredAlgorithm("SteadyStateTournament");
    algorithm->declareParameters(state);
    state->crossover()->declareParameters(state);
    state->mutation()->declareParameters(state);
    state->registry()->modify("SteadyStateTournament.tsize", tournamentSize);
    algorithm->evaluator = std::make_shared<test::ZeroEvaluator>();
    algorithm->crossover = state->crossover();
    algorithm->mutation = state->mutation();
    algorithm->owner = state;
    state->setAlgorithm(algorithm);
    algorithm->initialize(state);
    state->population()->build(state);
    state->mutation()->initialize(state);
    state->crossover()->initialize(state);
    algorithm->evaluatePopulation(state);
    return state;
}

TEST(SteadyStateTournament, RefusesTournamentsOfFewerThanThree)
{
    for (const std::uint32_t size : {0u, 1u, 2u}) {
        SCOPED_TRACE(size);
        test::CapturedStream out(std::cout);
        EXPECT_THROW(tournamentState(4, 3, size), InitError);
        EXPECT_NE(out.text().find("Error: SteadyStateTournament algorithm requires minimum tournament size of 3!"),
                  std::string::npos);
    }
}

TEST(SteadyStateTournament, MakesOneEvaluationPerIndividualAndGeneration)
{
    const StateP state = tournamentState(10, 6, 3, 11);
    // Any crossover but SPX, which evaluates on its own.
    state->registry()->modify("Permutation.crx.PMX", 1.0);
    state->crossover()->initialize(state);
    const StatCalcP counter = (*state->population())[0]->statistics();
    EXPECT_EQ(counter->evaluations(), 10u);

    state->algorithm()->runGeneration(state);

    EXPECT_EQ(counter->evaluations(), 20u);
    EXPECT_EQ((*state->population())[0]->size(), 10u);
}

// With equal fitness everywhere the first drawn is the worst and the next two drawn are
// the parents; the worst is overwritten in place by their child.
TEST(SteadyStateTournament, ReplacesTheFirstDrawnOfEqualsByAChildOfTheNextTwo)
{
    const StateP state = tournamentState(3, 3);
    const std::vector<IndividualP> before = (*state->population())[0]->individuals();
    // Per tournament: three picks, the genotype, operator 9 (OPX) of 13 and its cut; then
    // the mutation test, which a draw of 0.9 fails at probability 0.3.
    const auto random = std::make_shared<ScriptedRandomizer>(
        std::vector<std::int32_t>{2, 0, 1, 0, 9, 1, 1, 1, 1, 0, 9, 0, 0, 2, 2, 0, 9, 1},
        std::vector<double>{0.9, 0.9, 0.9});
    state->setRandomizer(random);
    state->algorithm()->initialize(state);

    EXPECT_TRUE(state->algorithm()->stepDeme(state, (*state->population())[0]));

    const std::vector<std::string> tournament{"int(0, 2)", "int(0, 2)", "int(0, 2)", "index(1)",
                                              "index(13)", "index(2)",  "real"};
    std::vector<std::string> calls;
    for (int round = 0; round < 3; ++round)
        calls.insert(calls.end(), tournament.begin(), tournament.end());
    EXPECT_EQ(random->calls, calls);
    EXPECT_TRUE(random->exhausted());

    const Deme& deme = *(*state->population())[0];
    EXPECT_EQ(deme.individuals(), before);  // the same objects, changed in place
    const EvolutionContext& context = *state->context();
    EXPECT_EQ(context.child, before[0]);
    EXPECT_EQ(context.firstParent, before[2]);
    EXPECT_EQ(context.secondParent, before[2]);
    EXPECT_EQ((*state->population())[0]->statistics()->evaluations(), 6u);
}

TEST(SteadyStateTournament, SameSeedGivesTheSameGeneration)
{
    std::vector<std::vector<std::int32_t>> orders[2];
    for (auto& run : orders) {
        const StateP state = tournamentState(8, 12, 3, 2026);
        state->registry()->modify("Permutation.crx.OX", 1.0);
        state->registry()->modify("Permutation.mut.inv", 1.0);
        state->crossover()->initialize(state);
        state->mutation()->initialize(state);
        state->algorithm()->runGeneration(state);
        state->algorithm()->runGeneration(state);
        for (const IndividualP& individual : *(*state->population())[0])
            run.push_back(test::orderOf(individual));
    }
    EXPECT_EQ(orders[0], orders[1]);
}

// With every fitness equal and no mutation by chance, children of a deme of 10 soon
// repeat their parents; asked for distinct individuals, the deme keeps none alike.
TEST(SteadyStateTournament, KeepsNoTwoIndividualsAlikeWhenAskedFor)
{
    for (const std::uint32_t distinct : {0u, 1u}) {
        SCOPED_TRACE(distinct);
        const StateP state = tournamentState(10, 6, 3, 99);
        state->registry()->modify("Permutation.crx.OX", 1.0);
        state->registry()->modify("Permutation.mut.inv", 1.0);
        state->registry()->modify("mutation.indprob", 0.0);
        state->registry()->modify("mutation.distinct", distinct);
        state->crossover()->initialize(state);
        state->mutation()->initialize(state);
        std::size_t alike = 0;
        for (int generation = 0; generation < 20; ++generation) {
            state->algorithm()->runGeneration(state);
            const std::vector<IndividualP>& deme = (*state->population())[0]->individuals();
            for (std::size_t i = 0; i < deme.size(); ++i) {
                for (std::size_t j = i + 1; j < deme.size(); ++j)
                    alike += deme[i]->sameGenotypes(*deme[j]) ? 1 : 0;
            }
        }
        if (distinct != 0)
            EXPECT_EQ(alike, 0u);
        else
            EXPECT_GT(alike, 0u) << "the case shows nothing: its demes hold no duplicates anyway";
    }
}

}  // namespace
}  // namespace evo
