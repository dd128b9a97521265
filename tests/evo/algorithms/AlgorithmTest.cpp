#include "evo/algorithms/Algorithm.h"

#include "evo/core/State.h"
#include "evo/population/Population.h"
#include "evo/population/StatCalc.h"
#include "tests/support/CapturedStream.h"
#include "tests/support/PopulationState.h"

#include <gtest/gtest.h>

#include <iostream>

namespace evo {
namespace {

// Records the demes it steps and evaluates each deme's first individual.
class RecordingAlgorithm : public Algorithm {
public:
    RecordingAlgorithm() : Algorithm("Recording") {}
    bool stepDeme(StateP, DemeP deme) override
    {
        stepped.push_back(deme);
        evaluateIndividual((*deme)[0]);
        return true;
    }
    std::vector<DemeP> stepped;
};

StateP twoDemeState(const std::shared_ptr<RecordingAlgorithm>& algorithm)
{
    const StateP state = test::populationState(2, 3);
    state->population()->build(state);
    algorithm->evaluator = std::make_shared<test::ZeroEvaluator>();
    algorithm->state = state;
    return state;
}

TEST(Algorithm, StepsEveryDemeBetweenOneStartAndOneEndLine)
{
    const auto algorithm = std::make_shared<RecordingAlgorithm>();
    const StateP state = twoDemeState(algorithm);
    test::logAtLevel(state, 4);
    test::CapturedStream out(std::cout);

    EXPECT_TRUE(algorithm->runGeneration(state));

    const Population& population = *state->population();
    EXPECT_EQ(algorithm->stepped, (std::vector<DemeP>{population[0], population[1]}));
    EXPECT_EQ(out.text(), "Recording: starting generation\nRecording: ending generation\n");
}

TEST(Algorithm, CountsEveryEvaluationOnDemeZero)
{
    const auto algorithm = std::make_shared<RecordingAlgorithm>();
    const StateP state = twoDemeState(algorithm);

    EXPECT_TRUE(algorithm->evaluatePopulation(state));
    algorithm->runGeneration(state);

    const Population& population = *state->population();
    EXPECT_EQ(population[0]->statistics()->evaluations(), 8u);
    EXPECT_EQ(population[1]->statistics()->evaluations(), 0u);
    for (const DemeP& deme : population) {
        for (const IndividualP& individual : *deme)
            EXPECT_NE(individual->fitness, nullptr);
    }
    EXPECT_EQ(state->context()->evaluated, population[1]->individuals()[0]);
}

TEST(Algorithm, DropsOnlyTheFirstOccurrenceOfTheSameObject)
{
    const std::vector<IndividualP> three = test::scoredIndividuals({1, 1, 1});
    std::vector<IndividualP> pool{three[0], three[1], three[0], three[2]};

    EXPECT_TRUE(Algorithm::dropFrom(three[0], pool));
    EXPECT_EQ(pool, (std::vector<IndividualP>{three[1], three[0], three[2]}));

    const IndividualP stranger = test::scoredIndividual(1);
    EXPECT_FALSE(Algorithm::dropFrom(stranger, pool));
    EXPECT_EQ(pool.size(), 3u);
}

TEST(Algorithm, PutsAReplacementInTheOldOnesPlace)
{
    const auto algorithm = std::make_shared<RecordingAlgorithm>();
    const StateP state = twoDemeState(algorithm);
    algorithm->runGeneration(state);  // the current deme is now deme 1
    const DemeP deme = (*state->population())[1];
    const IndividualP old = (*deme)[2];
    const IndividualP copy = algorithm->duplicate(old);

    algorithm->putInPlace(old, copy);

    EXPECT_EQ((*deme)[2], copy);
    EXPECT_EQ(copy->position, 2u);
    EXPECT_NE(copy, old);
}

}  // namespace
}  // namespace evo
