#include "parquo/ParquoEvalOp.h"

#include "evo/engine/State.h"
#include "evo/population/Population.h"
#include "parquo/BottomLeftFill.h"
#include "tests/support/CapturedStream.h"
#include "tests/support/PopulationState.h"

#include <gtest/gtest.h>

#include <iostream>

namespace parquo {
namespace {

// A state with a population of permutations of 9 positions and the operator's parameter
// declared, "tsp.infile" set to `problemFile` unless that is empty.
evo::StateP stateFor(const ParquoEvalOpP& evalOp, const std::string& problemFile)
{
    const evo::StateP state = evo::test::populationState(1, 2, 9);
    evalOp->declareParameters(state);
    if (!problemFile.empty())
        state->registry()->modify("tsp.infile", problemFile);
    return state;
}

TEST(ParquoEvalOp, RefusesProblemsItCannotLoad)
{
    const struct {
        const char* name;
        std::string file;
        std::string message;
    } cases[] = {
        {"no problem file set", "", "Error: no input file defined for TSP! (parameter 'tsp.infile'"},
        {"a file that does not exist", "no/such/problem.txt", "Error: can't open input file no/such/problem.txt"},
        {"an invalid problem", "tests/fixtures/size-exceeds-pieces.txt",
         "Error: tests/fixtures/size-exceeds-pieces.txt:2: the size line gives 3 pieces but the records give 2"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto evalOp = std::make_shared<ParquoEvalOp>();
        const evo::StateP state = stateFor(evalOp, c.file);
        evo::test::CapturedStream out(std::cout);
        EXPECT_FALSE(evalOp->initialize(state));
        ASSERT_FALSE(state->logger()->pendingMessages().empty());
        EXPECT_EQ(state->logger()->pendingMessages().back().level, 1);
        EXPECT_EQ(state->logger()->pendingMessages().back().text, c.message);
    }
}

TEST(ParquoEvalOp, SizesThePermutationsToTheProblem)
{
    const auto evalOp = std::make_shared<ParquoEvalOp>();
    const evo::StateP state = stateFor(evalOp, "input/example.txt");
    state->population()->build(state);

    ASSERT_TRUE(evalOp->initialize(state));

    EXPECT_EQ(state->registry()->read<std::uint32_t>("Permutation.size"), 4u);
    for (const evo::IndividualP& individual : *(*state->population())[0])
        EXPECT_EQ(evo::test::orderOf(individual).size(), 4u);
    EXPECT_EQ(evalOp->problem().pieces.size(), 4u);
    EXPECT_EQ(evalOp->problem().totalArea, 30);
}

TEST(ParquoEvalOp, ReloadsFromScratchAndKeepsTheProblemWhenAReloadFails)
{
    const auto evalOp = std::make_shared<ParquoEvalOp>();
    const evo::StateP state = stateFor(evalOp, "input/example.txt");
    ASSERT_TRUE(evalOp->initialize(state));
    ASSERT_TRUE(evalOp->initialize(state));
    EXPECT_EQ(evalOp->problem().pieces.size(), 4u);
    EXPECT_EQ(evalOp->problem().totalArea, 30);

    state->registry()->modify("tsp.infile", std::string("no/such/problem.txt"));
    evo::test::CapturedStream out(std::cout);
    EXPECT_FALSE(evalOp->initialize(state));
    EXPECT_EQ(evalOp->problem().pieces.size(), 4u);
    EXPECT_EQ(evalOp->problem().stripWidth, 10);
}

TEST(ParquoEvalOp, ScoresAnIndividualByItsLayout)
{
    const auto evalOp = std::make_shared<ParquoEvalOp>();
    const evo::StateP state = stateFor(evalOp, "input/example.txt");
    ASSERT_TRUE(evalOp->initialize(state));
    const evo::IndividualP individual = (*(*state->population())[0])[0];
    evo::test::orderOf(individual) = {3, 1, 0, 2};

    const evo::FitnessP fitness = evalOp->evaluate(individual);

    EXPECT_NE(dynamic_cast<evo::FitnessMax*>(fitness.get()), nullptr);
    EXPECT_EQ(fitness->value(), 60.0);
    EXPECT_EQ(layoutFitness(std::shared_ptr<const ParquoEvalOp>(evalOp), {3, 1, 0, 2}), 60.0);
    EXPECT_EQ(bottomLeftFill(std::shared_ptr<const ParquoEvalOp>(evalOp), {3, 1, 0, 2})->height, 5);
}

}  // namespace
}  // namespace parquo
