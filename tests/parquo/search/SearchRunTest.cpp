#include "parquo/search/SearchRun.h"

#include "evo/core/Services.h"
#include "tests/support/CapturedStream.h"

#include <gtest/gtest.h>

#include <iostream>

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

}  // namespace
}  // namespace parquo
