/*
 * Checks the evaluation operator that loads a problem from the tsp.infile parameter and scores a
 * permutation by its bottom-left layout. The tests cover refusals logged as level 1 messages, the
 * permutation size set to the piece count, reloading, and the fitness under the 'percent' and
 * 'fine' measures together with the best value reachable. Each test builds its own operator and
 * state through stateFor, then calls initialize before evaluating.
 */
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
    // An empty problemFile leaves tsp.infile as declared, which the first refusal case relies on.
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
        {"an unknown fitness", "input/example.txt", "Error: tsp.fitness must be 'percent' or 'fine', found 'Fine'"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto evalOp = std::make_shared<ParquoEvalOp>();
        const evo::StateP state = stateFor(evalOp, c.file);
        // Only the case whose message names tsp.fitness sets the measure, to 'Fine', which is
        // refused though 'fine' is accepted elsewhere: the measure's name must match in case as
        // well.
        if (c.message.find("tsp.fitness") != std::string::npos)
            state->registry()->modify("tsp.fitness", std::string("Fine"));
        // Standard output is captured while initialize runs; the checks read the message from the
        // logger's pending messages, the last one at level 1.
        evo::test::CapturedStream out(std::cout);
        EXPECT_FALSE(evalOp->initialize(state));
        ASSERT_FALSE(state->logger()->pendingMessages().empty());
        EXPECT_EQ(state->logger()->pendingMessages().back().level, 1);
        EXPECT_EQ(state->logger()->pendingMessages().back().text, c.message);
    }
}

// The population is built before initialize so the check covers existing individuals: the
// example's 4 pieces bring the permutations from 9 positions to 4, and its pieces cover 30 cells.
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

// A second initialize of the same file still gives 4 pieces and area 30, not 8 and 60, so loading
// starts from an empty problem; a failed load leaves the previous problem, strip width 10, in
// place.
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

// With strip width 10 and area 30, the order 3 1 0 2 lays out 5 rows high, so 30 / (10 x 5) x 100
// = 60. The layoutFitness and bottomLeftFill overloads that take the operator must agree with
// evaluate.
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

// The order 3 1 0 2 of the example lays out 5 rows high with 5 cells in the top row: the
// fine fitness counts 45 used cells for the 30 of the pieces. The bound is the fitness of a
// layout as high as the lower bound with a full top row: the example's area asks for 3
// rows, the tall piece's problem for its 5.
TEST(ParquoEvalOp, ScoresByTheChosenMeasureAndKnowsTheBestFitnessPossible)
{
    // The 45 of the fine measure is 4 full rows of 10 under a top row of 5 cells, and the tall
    // piece's 41 is 4 rows of 10 plus 1. Its bound, 14, is its 7 cells over 10 x 5. Order 0 3 1 2
    // fills 3 rows exactly, reaching the bound of 100.
    const struct {
        const char* file;
        const char* measure;
        std::vector<std::int32_t> order;
        double fitness;
        double bound;
    } cases[] = {
        {"input/example.txt", "percent", {3, 1, 0, 2}, 60.0, 100.0},
        {"input/example.txt", "fine", {3, 1, 0, 2}, 3000.0 / 45.0, 100.0},
        {"input/example.txt", "fine", {0, 3, 1, 2}, 100.0, 100.0},
        {"tests/fixtures/tall-piece.txt", "percent", {0, 1}, 14.0, 14.0},
        {"tests/fixtures/tall-piece.txt", "fine", {1, 0}, 700.0 / 41.0, 14.0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.file) + ", " + c.measure);
        const auto evalOp = std::make_shared<ParquoEvalOp>();
        const evo::StateP state = stateFor(evalOp, c.file);
        state->registry()->modify("tsp.fitness", std::string(c.measure));
        ASSERT_TRUE(evalOp->initialize(state));
        const evo::IndividualP individual = (*(*state->population())[0])[0];
        evo::test::orderOf(individual) = c.order;

        // EXPECT_DOUBLE_EQ allows for the rounding of quotients such as 3000 / 45.
        EXPECT_DOUBLE_EQ(evalOp->evaluate(individual)->value(), c.fitness);
        ASSERT_TRUE(evalOp->fitnessBound());
        EXPECT_DOUBLE_EQ(*evalOp->fitnessBound(), c.bound);
    }
}

}  // namespace
}  // namespace parquo
