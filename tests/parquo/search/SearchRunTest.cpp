#include "parquo/search/SearchRun.h"

#include "evo/core/Services.h"
#include "parquo/layout/BottomLeftFill.h"
#include "tests/support/CapturedStream.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <iostream>
#include <limits>
#include <numeric>

namespace parquo {
namespace {

// Reports, as its run starts, an error and a warning worded as neither, and a plain
// message worded as an error.
class NoticeMaker : public evo::Operator {
public:
    bool initialize(evo::ServicesP state) override
    {
        const evo::LoggerP logger = state->logger();
        logger->error("The disk is full");
        logger->warning("Mind the gap");
        logger->log(1, "Error: only the words of one");
        return false;
    }
    bool apply(evo::ServicesP) override { return true; }
};

// The errors and warnings a run shows were once told by their first word: an error worded
// otherwise went unshown, and a plain message beginning "Error" was shown as one.
TEST(SearchRun, ShowsTheErrorsAndWarningsTheEngineGaveAsSuch)
{
    RunSettings settings;
    settings.programName = "test";
    settings.parameterFile = "notices.txt";
    settings.parameterContent = "<EVO><Genotype><Permutation/></Genotype><Registry>"
                                "<Entry key=\"tsp.infile\">input/example.txt</Entry>"
                                "<Entry key=\"population.size\">4</Entry><Entry key=\"term.maxgen\">1</Entry>"
                                "<Entry key=\"log.level\">1</Entry></Registry></EVO>";
    settings.operators.push_back(std::make_shared<NoticeMaker>());
    const evo::test::CapturedStream out(std::cout);

    SearchRun run(std::make_shared<ParquoEvalOp>(), settings);

    ASSERT_TRUE(run.ready());
    ASSERT_TRUE(run.search());
    EXPECT_EQ(run.errors(), std::vector<std::string>{"The disk is full"});
    EXPECT_EQ(run.warnings(), std::vector<std::string>{"Mind the gap"});
    EXPECT_NE(out.text().find("Error: only the words of one\n"), std::string::npos) << "still logged as it was";
}

// A problem of a few pieces ran for the whole time limit, searching on what it had
// settled long before; with the shipped settings it now ends as soon as its layout is
// proved optimal, having laid out no more orders than it has, and says how.
TEST(SearchRun, EndsATinyProblemOnceItsLayoutIsProvedOptimal)
{
    const struct {
        const char* name;
        const char* problem;
        const char* reason;
        std::uint64_t evaluations;
    } cases[] = {
        {"six pieces that leave waste: every order", "tests/fixtures/six-pieces-leaving-waste.txt",
         "optimal: every order tried", 1 + 720},
        {"two pieces side by side: the bound", "tests/fixtures/two-pieces-5x2.txt", "optimal: equals the lower bound", 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        RunSettings settings;
        settings.programName = "test";
        settings.parameterFile = "config/parameters.txt";
        settings.overrides = {{"tsp.infile", c.problem}, {"randomizer.seed", "4"}};
        const evo::test::CapturedStream out(std::cout);
        const auto evalOp = std::make_shared<ParquoEvalOp>();

        SearchRun run(evalOp, settings);
        ASSERT_TRUE(run.ready()) << out.text();
        const std::optional<std::vector<std::int32_t>> best = run.search();

        ASSERT_TRUE(best);
        EXPECT_EQ(run.stopReason(), c.reason);
        EXPECT_EQ(run.evaluations(), c.evaluations);
        EXPECT_NE(out.text().find(std::string("Termination: ") + c.reason + "\n"), std::string::npos) << out.text();
        std::vector<std::int32_t> order(evalOp->problem().pieces.size());
        std::iota(order.begin(), order.end(), 0);
        std::int32_t lowest = std::numeric_limits<std::int32_t>::max();
        do {
            lowest = std::min(lowest, bottomLeftFill(evalOp->problem(), order)->height);
        } while (std::next_permutation(order.begin(), order.end()));
        EXPECT_EQ(bottomLeftFill(evalOp->problem(), *best)->height, lowest);
    }
}

}  // namespace
}  // namespace parquo
