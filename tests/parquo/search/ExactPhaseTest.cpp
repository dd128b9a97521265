#include "evo/ordersearch/ExactPhase.h"

#include "evo/core/SimpleRandomizer.h"
#include "evo/engine/State.h"
#include "evo/population/HallOfFame.h"
#include "parquo/layout/BottomLeftFill.h"
#include "parquo/layout/LowerBound.h"
#include "parquo/search/ParquoEvalOp.h"
#include "tests/support/CapturedStream.h"
#include "tests/support/Pieces.h"
#include "tests/support/PopulationState.h"
#include "tests/support/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iostream>
#include <numeric>
#include <random>

namespace parquo {
namespace {

using Order = std::vector<std::int32_t>;
using Progress = evo::Permutation::ExactPhase::Progress;

// Writes a problem file with one piece type per size on a strip `width` cells wide.
void writeProblem(const std::string& path, std::int32_t width, const std::vector<test::Size>& sizes)
{
    std::ofstream out(path);
    out << "Cut at random\nsize: " << sizes.size() << "\nstrip width: W: " << width << "\ntype quantity x y\n";
    for (std::size_t k = 0; k < sizes.size(); ++k)
        out << k + 1 << " 1\nx 0 " << sizes[k].width - 1 << ' ' << sizes[k].width - 1 << " 0\ny 0 0 "
            << sizes[k].height - 1 << ' ' << sizes[k].height - 1 << '\n';
}

// The operator with `problemFile` loaded.
ParquoEvalOpP loaded(const std::string& problemFile)
{
    const auto evalOp = std::make_shared<ParquoEvalOp>();
    const evo::StateP state = evo::test::populationState(1, 1, 9);
    evalOp->declareParameters(state);
    state->registry()->modify("tsp.infile", problemFile);
    evo::test::CapturedStream out(std::cout);
    EXPECT_TRUE(evalOp->initialize(state)) << problemFile;
    return evalOp;
}

// An engine initialised from the parameter file at `path` and run to its end, with what it
// printed; not run when it could not start.
struct EngineRun {
    evo::StateP state = std::make_shared<evo::State>();
    ParquoEvalOpP evalOp = std::make_shared<ParquoEvalOp>();
    bool started = false;
    std::string printed;
};

EngineRun runEngine(const std::string& path)
{
    EngineRun run;
    run.state->setEvaluator(run.evalOp);
    std::string program = "test";
    std::string file = path;
    char* arguments[] = {program.data(), file.data()};
    evo::test::CapturedStream out(std::cout);
    run.started = run.state->initialize(2, arguments);
    if (run.started)
        run.state->run();
    run.printed = out.text();
    return run;
}

// What a search offered, and how it ended.
struct Search {
    std::vector<std::pair<Order, double>> offers;
    Progress progress = Progress::Searching;
    std::uint64_t tried = 0;
};

// The exact phase on `evalOp` with `seed`, advanced `prefixes` at a time until it ends or
// has tried `total` prefixes.
Search search(ParquoEvalOp& evalOp, std::uint32_t seed, std::uint64_t prefixes, std::uint64_t total)
{
    evo::SimpleRandomizer random(seed);
    evo::Permutation::ExactPhase phase(
        evalOp, [&](const Order& order) { return evalOp.setReference(order); }, evalOp, evalOp.startingOrders(random),
        random);
    Search result;
    while (result.progress == Progress::Searching && phase.prefixesTried() < total)
        result.progress = phase.advance(
            prefixes, [] { return false; },
            [&](const Order& order, double value) { result.offers.push_back({order, value}); });
    result.tried = phase.prefixesTried();
    return result;
}

// Problems cut from a rectangle, and small sample problems: the phase finds an order that
// fills the strip up to the area's height. Every order it offers has the fitness offered.
TEST(ExactPhase, FindsALosslessOrderOfProblemsWithoutWaste)
{
    evo::test::TemporaryFolder folder;
    std::mt19937 random(3);
    std::vector<std::string> problems = {"input/C1P1.txt", "input/C2P2.txt", "input/C3P1.txt"};
    for (int round = 0; round < 40; ++round) {
        const test::Size whole{std::uniform_int_distribution<std::int32_t>(1, 30)(random),
                               std::uniform_int_distribution<std::int32_t>(1, 30)(random)};
        const std::string path = (folder.path / ("cut" + std::to_string(round) + ".txt")).string();
        writeProblem(path, whole.width,
                     test::cutRectangle(whole, std::uniform_int_distribution<std::size_t>(1, 25)(random), random));
        problems.push_back(path);
    }
    for (const std::string& problem : problems) {
        SCOPED_TRACE(problem);
        const ParquoEvalOpP evalOp = loaded(problem);
        const Search found = search(*evalOp, 1, 100000, 100000000);

        ASSERT_EQ(found.progress, Progress::Found);
        const Order& best = found.offers.back().first;
        EXPECT_EQ(found.offers.back().second, evalOp->fitnessBound());
        EXPECT_EQ(bottomLeftFill(evalOp->problem(), best)->height, heightLowerBound(evalOp->problem()));
        for (const auto& [order, value] : found.offers)
            EXPECT_EQ(value, layoutFitness(evalOp->problem(), order));
    }
}

// A search paused after every prefix repeats the search in one go, and a seed repeats it;
// on a problem whose lossless order lies deep, so that the search backtracks.
TEST(ExactPhase, RepeatsItsSearchFromItsSeedWhereverPaused)
{
    const ParquoEvalOpP evalOp = loaded("input/C4P1.txt");
    const Search inSteps = search(*evalOp, 9, 1, 30000);
    const Search inOneGo = search(*evalOp, 9, 30000, 30000);
    const Search otherSeed = search(*evalOp, 10, 30000, 30000);

    EXPECT_EQ(inSteps.progress, inOneGo.progress);
    EXPECT_EQ(inSteps.tried, inOneGo.tried);
    EXPECT_EQ(inSteps.offers, inOneGo.offers);
    EXPECT_GT(inOneGo.offers.size(), 4u);
    EXPECT_NE(otherSeed.offers, inOneGo.offers);
}

// Problems of at most six pieces whose area fills whole rows, half of them cut from a
// rectangle, half drawn at random: the search finds a lossless order exactly when some
// order's bottom-left fill is that high, and otherwise proves that none is lossless.
TEST(ExactPhase, FindsALosslessOrderExactlyWhenOneExists)
{
    evo::test::TemporaryFolder folder;
    std::mt19937 random(8);
    int found = 0;
    int none = 0;
    for (int round = 0; round < 150; ++round) {
        std::vector<test::Size> sizes;
        std::int32_t width = std::uniform_int_distribution<std::int32_t>(2, 6)(random);
        if (round % 2 == 0) {
            const test::Size whole{width, std::uniform_int_distribution<std::int32_t>(1, 6)(random)};
            sizes = test::cutRectangle(whole, std::uniform_int_distribution<std::size_t>(2, 6)(random), random);
            std::shuffle(sizes.begin(), sizes.end(), random);
        } else {
            sizes.resize(std::uniform_int_distribution<std::size_t>(2, 6)(random));
            for (test::Size& size : sizes)
                size = {std::uniform_int_distribution<std::int32_t>(1, 4)(random),
                        std::uniform_int_distribution<std::int32_t>(1, 4)(random)};
        }
        std::int32_t area = 0;
        for (const test::Size& size : sizes)
            area += size.width * size.height;
        while (area % width != 0)
            --width;
        // NOTE: a problem with a piece wider than its strip is no problem file at all.
        if (std::any_of(sizes.begin(), sizes.end(), [&](const test::Size& size) { return size.width > width; }))
            continue;
        const std::string path = (folder.path / "problem.txt").string();
        writeProblem(path, width, sizes);
        const ParquoEvalOpP evalOp = loaded(path);
        if (evalOp->views() == 0)
            continue;
        SCOPED_TRACE("round " + std::to_string(round));
        bool full = false;
        Order order(sizes.size());
        std::iota(order.begin(), order.end(), 0);
        do
            full = full || bottomLeftFill(evalOp->problem(), order)->height == area / width;
        while (std::next_permutation(order.begin(), order.end()));

        const Search exact = search(*evalOp, 1, 1000, 1000000);

        EXPECT_EQ(exact.progress, full ? Progress::Found : Progress::NoneLossless);
        (full ? found : none) += 1;
    }
    EXPECT_GT(found, 30);
    EXPECT_GT(none, 10);
}

// The shipped search with the exact phase and without: with it, a problem without waste
// ends at the bound once the phase found its order; the phase is skipped when switched
// off and where no order can be lossless.
TEST(ExactPhase, RunsFirstInTheBeamSearchWhereItCanSucceed)
{
    evo::test::TemporaryFolder folder;
    const std::string uneven = (folder.path / "uneven.txt").string();
    writeProblem(uneven, 4, {{2, 3}, {3, 2}, {1, 1}});
    const struct {
        const char* name;
        std::string problem;
        int exact;
        bool searched;
    } cases[] = {
        {"a problem without waste", "input/C1P1.txt", 1, true},
        {"the phase switched off", "input/C1P1.txt", 0, false},
        {"an area of no whole number of rows", uneven, 1, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = (folder.path / "parameters.txt").string();
        std::ofstream(path) << "<EVO><Algorithm><BeamSearch><Entry key=\"exact\">" << c.exact
                            << "</Entry><Entry key=\"maxwidth\">2</Entry><Entry key=\"steps\">10</Entry></BeamSearch>"
                               "</Algorithm><Genotype><Permutation><Entry key=\"size\">4</Entry></Permutation>"
                               "</Genotype><Registry><Entry key=\"log.level\">3</Entry><Entry key=\"tsp.infile\">"
                            << c.problem
                            << "</Entry><Entry key=\"tsp.fitness\">fine</Entry><Entry key=\"term.seconds\">60</Entry>"
                               "<Entry key=\"term.maxgen\">50</Entry><Entry key=\"term.bound\">1</Entry>"
                               "<Entry key=\"population.size\">1</Entry><Entry key=\"randomizer.seed\">2</Entry>"
                               "</Registry></EVO>";
        const EngineRun run = runEngine(path);
        ASSERT_TRUE(run.started);
        const evo::StateP& state = run.state;
        const ParquoEvalOpP& evalOp = run.evalOp;

        EXPECT_EQ(run.printed.find("BeamSearch: the exact search found a lossless order") != std::string::npos,
                  c.searched)
            << run.printed;
        if (c.searched) {
            EXPECT_EQ(state->hallOfFame()->best()[0]->fitness->value(), evalOp->fitnessBound());
        }
    }
}

// A lossless order has the best fitness there is, so the beam search proves it optimal as
// soon as its exact phase finds one, whichever limit shares out the run: time, or
// evaluations, the exact phase then counting its prefixes as evaluations.
TEST(ExactPhase, ProvesTheLosslessOrderItFindsOptimal)
{
    evo::test::TemporaryFolder folder;
    for (const char* limit : {"<Entry key=\"term.seconds\">60</Entry>", "<Entry key=\"term.eval\">1000000</Entry>"}) {
        SCOPED_TRACE(limit);
        const std::string path = (folder.path / "parameters.txt").string();
        std::ofstream(path) << "<EVO><Algorithm><BeamSearch/></Algorithm><Genotype><Permutation/></Genotype>"
                               "<Registry><Entry key=\"log.level\">1</Entry><Entry key=\"tsp.infile\">input/C1P1.txt"
                               "</Entry><Entry key=\"tsp.fitness\">fine</Entry><Entry key=\"term.bound\">1</Entry>"
                               "<Entry key=\"population.size\">1</Entry><Entry key=\"randomizer.seed\">2</Entry>"
                            << limit << "</Registry></EVO>";
        const EngineRun run = runEngine(path);
        ASSERT_TRUE(run.started);
        const evo::StateP& state = run.state;
        const ParquoEvalOpP& evalOp = run.evalOp;

        EXPECT_EQ(state->stopReason(), "optimal: the exact search closed");
        EXPECT_EQ(state->hallOfFame()->best()[0]->fitness->value(), evalOp->fitnessBound());
        EXPECT_NE(run.printed.find("Termination: optimal: the exact search closed\n"), std::string::npos) << run.printed;
    }
}

}  // namespace
}  // namespace parquo
