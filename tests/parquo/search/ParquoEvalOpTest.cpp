/*
 * Tests of the evaluation operator that reads a strip-packing problem from "tsp.infile" and scores
 * permutations of its pieces by their bottom-left-fill layout. Each test builds a state with the
 * operator's parameters declared, sets registry entries, calls initialize and then checks the
 * loaded problem, the sizing of the permutation genotype, the two fitness measures and the fitness
 * bound. The largest test checks that the incremental evaluations, from a reference order or from
 * a prefix, always equal a full evaluation, including when a fitness limit lets them stop early.
 */
#include "parquo/search/ParquoEvalOp.h"

#include "evo/engine/State.h"
#include "evo/population/Population.h"
#include "parquo/layout/BottomLeftFill.h"
#include "tests/support/CapturedStream.h"
#include "tests/support/PopulationState.h"
#include "tests/support/ScriptedRandomizer.h"
#include "tests/support/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iostream>
#include <random>

namespace parquo {
namespace {

// A state with a population of permutations of 9 positions and the operator's parameter
// declared, "tsp.infile" set to `problemFile` unless that is empty.
evo::StateP stateFor(const ParquoEvalOpP& evalOp, const std::string& problemFile)
{
    // The population holds 9-position permutations, so tests that load a 4-piece problem also show
    // that initialize resizes them.
    const evo::StateP state = evo::test::populationState(1, 2, 9);
    evalOp->declareParameters(state);
    // An empty name leaves "tsp.infile" unset, which is what the "no problem file set" case needs.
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
        // Only the fitness case sets "Fine"; the capital letter makes it an unknown measure, since
        // the accepted names are lower case.
        if (c.message.find("tsp.fitness") != std::string::npos)
            state->registry()->modify("tsp.fitness", std::string("Fine"));
        evo::test::CapturedStream out(std::cout);
        EXPECT_FALSE(evalOp->initialize(state));
        // Every refusal must leave its error as the last pending log message, at level 1.
        ASSERT_FALSE(state->logger()->pendingMessages().empty());
        EXPECT_EQ(state->logger()->pendingMessages().back().level, 1);
        EXPECT_EQ(state->logger()->pendingMessages().back().text, c.message);
    }
}

TEST(ParquoEvalOp, SizesThePermutationsToTheProblem)
{
    const auto evalOp = std::make_shared<ParquoEvalOp>();
    const evo::StateP state = stateFor(evalOp, "input/example.txt");
    // Building the population before initialize gives individuals of the declared 9 positions; the
    // loop below shows initialize resized them to the 4 pieces.
    state->population()->build(state);

    ASSERT_TRUE(evalOp->initialize(state));

    EXPECT_EQ(state->registry()->read<std::uint32_t>("Permutation.size"), 4u);
    for (const evo::IndividualP& individual : *(*state->population())[0])
        EXPECT_EQ(evo::test::orderOf(individual).size(), 4u);
    EXPECT_EQ(evalOp->problem().pieces.size(), 4u);
    // 30 is the sum of the example's piece areas, the numerator of both fitness measures.
    EXPECT_EQ(evalOp->problem().totalArea, 30);
}

TEST(ParquoEvalOp, ReloadsFromScratchAndKeepsTheProblemWhenAReloadFails)
{
    const auto evalOp = std::make_shared<ParquoEvalOp>();
    const evo::StateP state = stateFor(evalOp, "input/example.txt");
    ASSERT_TRUE(evalOp->initialize(state));
    // A second initialize on the same file must reload from scratch, not add the pieces again, so
    // the count stays 4.
    ASSERT_TRUE(evalOp->initialize(state));
    EXPECT_EQ(evalOp->problem().pieces.size(), 4u);
    EXPECT_EQ(evalOp->problem().totalArea, 30);

    state->registry()->modify("tsp.infile", std::string("no/such/problem.txt"));
    evo::test::CapturedStream out(std::cout);
    // The failed load must leave the last good problem in place, width 10 included.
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
    // With width 10, height 5 holds 50 cells, and 30 / 50 gives 60 percent.
    EXPECT_EQ(fitness->value(), 60.0);
    // The free function and the layout itself must agree with the operator's stored fitness for
    // the same order.
    EXPECT_EQ(layoutFitness(std::shared_ptr<const ParquoEvalOp>(evalOp), {3, 1, 0, 2}), 60.0);
    EXPECT_EQ(bottomLeftFill(std::shared_ptr<const ParquoEvalOp>(evalOp), {3, 1, 0, 2})->height, 5);
}

// The order 3 1 0 2 of the example lays out 5 rows high with 5 cells in the top row: the
// fine fitness counts 45 used cells for the 30 of the pieces. The bound is the fitness of a
// layout as high as the lower bound with a full top row: the example's area asks for 3
// rows, the tall piece's problem for its 5.
TEST(ParquoEvalOp, ScoresByTheChosenMeasureAndKnowsTheBestFitnessPossible)
{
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
        // The measure is set before initialize, since the operator reads it while loading.
        state->registry()->modify("tsp.fitness", std::string(c.measure));
        ASSERT_TRUE(evalOp->initialize(state));
        const evo::IndividualP individual = (*(*state->population())[0])[0];
        evo::test::orderOf(individual) = c.order;

        EXPECT_DOUBLE_EQ(evalOp->evaluate(individual)->value(), c.fitness);
        ASSERT_TRUE(evalOp->fitnessBound());
        EXPECT_DOUBLE_EQ(*evalOp->fitnessBound(), c.bound);
    }
}

// The example's pieces: 0 is 6 x 1, 1 and 2 are 5 x 2, 3 is 4 x 1. Each order shuffles the
// identity (the draws pick the position exchanged with the last, the last but one, ...),
// then sorts it stably by decreasing height, width, area and perimeter.
TEST(ParquoEvalOp, StartsFromPiecesSortedByDecreasingSizeWithTiesAtRandom)
{
    const auto evalOp = std::make_shared<ParquoEvalOp>();
    const evo::StateP state = stateFor(evalOp, "input/example.txt");
    ASSERT_TRUE(evalOp->initialize(state));
    // Twelve draws are three per order for four orders of four pieces; exhausted() below proves
    // all were used.
    evo::test::ScriptedRandomizer random({0, 2, 1, 3, 0, 1, 3, 2, 0, 3, 2, 1});

    const std::vector<std::vector<std::int32_t>> orders = evalOp->startingOrders(random);

    const std::vector<std::vector<std::int32_t>> expected{{1, 2, 3, 0}, {0, 2, 1, 3}, {1, 2, 0, 3}, {0, 1, 2, 3}};
    EXPECT_EQ(orders, expected);
    EXPECT_TRUE(random.exhausted());
    EXPECT_EQ(random.calls.front(), "index(4)");
    // Pieces 1 and 2 have the same size and so share class 1, which lets equal-sized pieces be
    // treated as ties.
    EXPECT_EQ(evalOp->itemCount(), 4u);
    EXPECT_EQ(std::vector<std::int32_t>({evalOp->itemClass(0), evalOp->itemClass(1), evalOp->itemClass(2),
                                          evalOp->itemClass(3)}),
              std::vector<std::int32_t>({0, 1, 1, 2}));
}

// C2P1 with the settings of cutting: pieces that may turn (but those of type 2), a kerf and
// trims; its orders hold turn tokens.
std::string cuttingProblem(const evo::test::TemporaryFolder& folder)
{
    std::ifstream in("input/C2P1.txt");
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const std::string path = (folder.path / "cutting.txt").string();
    std::ofstream out(path);
    // Everything before the first "size" is dropped so the new settings lines can go first.
    std::string records = text.substr(text.find("size"));
    const std::size_t widthLine = records.find("width");
    // This replaces the three characters after the second colon following "width" with " 45",
    // which sets a new strip width for the cutting variant.
    records.replace(records.find(':', records.find(':', widthLine) + 1) + 1, 3, " 45");
    out << "rotation: allowed\nkerf: 1\ntrim: 2 1 3 2\n" << records;
    return path;
}

// The fast evaluations of a search, against the operator's own full evaluation: after
// random moves, with limits at, around and far from the fitness, accepted now and then,
// and from prefixes; for both measures, and for a problem with the settings of cutting,
// whose full evaluation is that of its layout.
TEST(ParquoEvalOp, EvaluatesOrdersFromReferencesAndPrefixesAsInFull)
{
    const evo::test::TemporaryFolder folder;
    for (const std::string& problemFile : {std::string("input/C2P1.txt"), cuttingProblem(folder)})
    for (const char* measure : {"percent", "fine"}) {
        SCOPED_TRACE(problemFile + " " + measure);
        const auto evalOp = std::make_shared<ParquoEvalOp>();
        const evo::StateP state = stateFor(evalOp, problemFile);
        state->registry()->modify("tsp.fitness", std::string(measure));
        evo::test::CapturedStream out(std::cout);
        // The output is captured because loading C2P1 prints to standard output.
        ASSERT_TRUE(evalOp->initialize(state));
        // For the percent measure the operator's fitness is the layout's own fitness, checked once
        // on an untouched individual.
        if (std::string(measure) == "percent") {
            const evo::IndividualP first = (*(*state->population())[0])[0];
            EXPECT_EQ(evalOp->evaluate(first)->value(),
                      bottomLeftFill(evalOp->problem(), evo::test::orderOf(first))->fitness);
        }
        const evo::IndividualP individual = (*(*state->population())[0])[0];
        std::vector<std::int32_t>& order = evo::test::orderOf(individual);
        const std::size_t count = order.size();
        const auto fullFitness = [&] { return evalOp->evaluate(individual)->value(); };

        std::mt19937 random(17);
        const auto position = [&] { return std::uniform_int_distribution<std::size_t>(0, count - 1)(random); };
        // setReference fixes the order later moves are measured against and returns its fitness,
        // which must match a full evaluation.
        double current = evalOp->setReference(order);
        ASSERT_EQ(current, fullFitness());
        for (int move = 0; move < 2000; ++move) {
            SCOPED_TRACE(move);
            std::vector<std::int32_t> before = order;
            const std::size_t from = position();
            const std::size_t to = position();
            std::swap(order[from], order[to]);
            const double full = fullFitness();
            const double offsets[] = {0.0, 0.5, -0.5, 3.0, -3.0};
            // Offsets cycle through 0, +0.5, -0.5, +3 and -3 around the current fitness, and every
            // sixth move passes no limit at all.
            const std::optional<double> limit =
                move % 6 == 5 ? std::nullopt : std::optional<double>(current + offsets[move % 6]);
            // Positions before the smaller swapped index are unchanged, so evaluation may reuse
            // the reference up to that point.
            const std::optional<double> fitness = evalOp->evaluate(order, std::min(from, to), limit);
            if (fitness) {
                ASSERT_EQ(*fitness, full);
            } else {
                // An empty result is allowed only when a limit was given and the true fitness is
                // below it.
                ASSERT_TRUE(limit && full < *limit);
            }
            if (fitness && random() % 2 == 0) {
                // Accepting makes the swapped order the new reference, so current must follow it.
                evalOp->accept(order, std::min(from, to));
                current = *fitness;
            } else {
                // Rejected moves restore the order so it again matches the reference the operator
                // holds.
                order = before;
            }
        }

        const std::unique_ptr<evo::Permutation::OrderEvaluation::Prefix> prefix = evalOp->newPrefix();
        for (std::size_t split = 0; split <= count; split += 6) {
            std::shuffle(order.begin(), order.end(), random);
            const double full = fullFitness();
            // The first piece is always placed into a fresh empty prefix, so the prefix holds at
            // least one piece even when split is 0.
            evalOp->extend(*evalOp->newPrefix(), order[0], *prefix);
            for (std::size_t k = 1; k < split; ++k)
                evalOp->extend(*prefix, order[k], *prefix);
            // That is why the held count is at least 1: with split 0 or 1 only order[0] is in the
            // prefix.
            const std::size_t held = std::max<std::size_t>(split, 1);
            const std::vector<std::int32_t> rest(order.begin() + static_cast<std::ptrdiff_t>(held), order.end());
            EXPECT_EQ(evalOp->complete(*prefix, rest, std::nullopt), full);
            // A limit equal to the fitness still returns it; a limit one above must return
            // nothing.
            EXPECT_EQ(evalOp->complete(*prefix, rest, full), full);
            EXPECT_FALSE(evalOp->complete(*prefix, rest, full + 1.0));
        }
    }
}

TEST(ParquoEvalOp, TakesTheUnitOfTheParameterFileOverTheProblemFiles)
{
    evo::test::TemporaryFolder folder;
    const std::string file = (folder.path / "unit.txt").string();
    std::ofstream(file) << "unit: cm\nsize: 1\nstrip width: W: 4\ntype quantity x y\n1 1\nx 0 1 1 0\ny 0 0 0 0\n";
    for (const char* setting : {"", "mm"}) {
        SCOPED_TRACE(setting);
        const auto evalOp = std::make_shared<ParquoEvalOp>();
        const evo::StateP state = stateFor(evalOp, file);
        if (*setting)
            state->registry()->modify("tsp.unit", std::string(setting));
        ASSERT_TRUE(evalOp->initialize(state));
        // Without "tsp.unit" the problem file's "cm" is kept; with "mm" the parameter wins.
        EXPECT_EQ(evalOp->problem().unit, *setting ? setting : "cm");
    }

    // A unit that would split the placements file's header is refused as in a problem file.
    const auto evalOp = std::make_shared<ParquoEvalOp>();
    const evo::StateP state = stateFor(evalOp, file);
    state->registry()->modify("tsp.unit", std::string("m,m"));
    evo::test::CapturedStream out(std::cout);
    EXPECT_FALSE(evalOp->initialize(state));
    // The refusal is written to standard output, not only to the logger, which is why the captured
    // text is searched.
    EXPECT_NE(out.text().find("Error: tsp.unit: the unit may hold no comma, semicolon, double quote or parenthesis, "
                              "found \"m,m\""),
              std::string::npos);
}

}  // namespace
}  // namespace parquo
