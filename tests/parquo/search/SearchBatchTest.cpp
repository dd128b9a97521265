#include "parquo/search/SearchBatch.h"

#include "evo/core/Services.h"
#include "tests/support/CapturedStream.h"
#include "tests/support/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <iostream>

namespace parquo {
namespace {

using evo::test::TemporaryFolder;

// Asks for a stop once its run has reached generation 3.
class StopAtGenerationThree : public evo::Operator {
public:
    explicit StopAtGenerationThree(StopRequest request) : stop(std::move(request)) {}

    bool apply(evo::ServicesP state) override
    {
        if (state->generation() >= 3)
            *stop = true;
        return true;
    }

private:
    StopRequest stop;
};

// What a batch the engine makes on its own handed over.
struct EngineBatch {
    std::vector<RunReport> reports;
    std::vector<std::size_t> reportersAskedFor;
    int starts = 0;
    std::string engineOutput;
};

// Makes the engine's own batch of 3 runs of the sample problem from seed 3, each of 50
// generations, with `entries` added to the parameters. Run `stopIn` asks for a stop at its
// generation 3; the report of run `refuseRun` is answered false.
EngineBatch makeEngineBatch(const std::string& entries, std::size_t stopIn = 0, std::size_t refuseRun = 0)
{
    EngineBatch batch;
    BatchSettings settings;
    settings.run.programName = "test";
    settings.run.parameterFile = "batch.txt";
    settings.run.parameterContent = "<EVO><Genotype><Permutation><Entry key=\"size\">4</Entry></Permutation></Genotype>"
                                    "<Registry><Entry key=\"tsp.infile\">input/example.txt</Entry>"
                                    "<Entry key=\"population.size\">4</Entry><Entry key=\"term.maxgen\">50</Entry>"
                                    "<Entry key=\"randomizer.seed\">3</Entry><Entry key=\"log.level\">1</Entry>"
                                    "<Entry key=\"batch.repeats\">3</Entry>"
                                    + entries + "</Registry></EVO>";
    settings.runs = 5;
    settings.jobs = 4;
    settings.stop = std::make_shared<std::atomic<bool>>(false);
    settings.reporterFor = [&](std::size_t run) -> evo::OperatorP {
        batch.reportersAskedFor.push_back(run);
        if (run != stopIn)
            return nullptr;
        return std::make_shared<StopAtGenerationThree>(settings.stop);
    };
    const evo::test::CapturedStream out(std::cout);
    const evo::test::CapturedStream err(std::cerr);
    runSearchBatch(
        settings,
        [&](const ParquoEvalOp& problem) {
            EXPECT_TRUE(batch.reports.empty()) << "once, before any report";
            EXPECT_EQ(problem.problem().pieces.size(), 4u);
            ++batch.starts;
        },
        [&](const RunReport& report) {
            batch.reports.push_back(report);
            return report.run != refuseRun;
        });
    batch.engineOutput = out.text() + err.text();
    return batch;
}

// The runs the reports name, in the order they came.
std::vector<std::size_t> runsOf(const std::vector<RunReport>& reports)
{
    std::vector<std::size_t> runs;
    for (const RunReport& report : reports)
        runs.push_back(report.run);
    return runs;
}

// The engine's batch makes its own number of runs, one after another, whatever the batch
// settings ask for, and each run's report comes as the run ends, with its seed.
TEST(SearchBatch, ReportsEachRunOfTheEnginesOwnBatch)
{
    const EngineBatch batch = makeEngineBatch("");

    EXPECT_EQ(batch.starts, 1);
    ASSERT_EQ(runsOf(batch.reports), (std::vector<std::size_t>{1, 2, 3}));
    EXPECT_EQ(batch.reportersAskedFor, (std::vector<std::size_t>{1, 2, 3}));
    for (const RunReport& report : batch.reports) {
        SCOPED_TRACE(report.run);
        EXPECT_TRUE(report.started);
        ASSERT_TRUE(report.order);
        EXPECT_EQ(report.order->size(), 4u);
        EXPECT_FALSE(report.cut);
        EXPECT_EQ(report.seed, 2 + report.run);
        EXPECT_GT(report.evaluations, 0u);
        EXPECT_TRUE(report.errors.empty());
    }
    EXPECT_NE(batch.engineOutput.find("Batch mode end (3 runs concluded).\n"), std::string::npos);
}

// A stop request or a refused report once could not reach the engine's batch, which went
// on with its next run.
TEST(SearchBatch, StartsNoFurtherRunOfTheEnginesBatchOnceStopped)
{
    const struct {
        const char* name;
        std::size_t stopIn;
        std::size_t refuseRun;
        std::vector<std::size_t> reported;
        std::vector<bool> cut;
    } cases[] = {
        {"a stop request during run 2", 2, 0, {1, 2}, {false, true}},
        {"the report of run 1 answered false", 0, 1, {1}, {false}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const EngineBatch batch = makeEngineBatch("", c.stopIn, c.refuseRun);

        EXPECT_EQ(runsOf(batch.reports), c.reported);
        for (std::size_t k = 0; k < batch.reports.size() && k < c.cut.size(); ++k)
            EXPECT_EQ(batch.reports[k].cut, c.cut[k]) << "run " << batch.reports[k].run;
        EXPECT_EQ(batch.reportersAskedFor, c.reported) << "no run after them started";
        EXPECT_EQ(batch.engineOutput.find("Batch mode end"), std::string::npos);
    }
}

// A batch that cannot make its first run says why in that run's report.
TEST(SearchBatch, EndsTheEnginesBatchWithTheReportOfARunThatCannotStart)
{
    const TemporaryFolder folder;
    const std::string statistics = (folder.path / "missing" / "stats.txt").string();

    const EngineBatch batch = makeEngineBatch("<Entry key=\"batch.statsfile\">" + statistics + "</Entry>");

    EXPECT_EQ(batch.starts, 0);
    ASSERT_EQ(runsOf(batch.reports), std::vector<std::size_t>{1});
    EXPECT_FALSE(batch.reports[0].started);
    EXPECT_FALSE(batch.reports[0].order);
    EXPECT_EQ(batch.reports[0].errors, std::vector<std::string>{"Error: can't open batch statsfile (" + statistics + ")!"});
}

// A stop request waited for the generation under way, the first population's too, one
// layout an individual; now a run ends between two evaluations, its report cut and saying
// why, the individuals not yet laid out copies of the first.
TEST(SearchBatch, AStopRequestEndsTheRunUnderWayBetweenTwoEvaluations)
{
    BatchSettings settings;
    settings.run.programName = "test";
    settings.run.parameterFile = "stopped.txt";
    settings.run.parameterContent = "<EVO><Genotype><Permutation/></Genotype><Registry>"
                                    "<Entry key=\"tsp.infile\">input/example.txt</Entry>"
                                    "<Entry key=\"population.size\">50</Entry><Entry key=\"term.maxgen\">100</Entry>"
                                    "<Entry key=\"log.level\">1</Entry></Registry></EVO>";
    settings.runs = 3;
    settings.stop = std::make_shared<std::atomic<bool>>(true);
    std::vector<RunReport> reports;
    const evo::test::CapturedStream out(std::cout);

    runSearchBatch(settings, [](const ParquoEvalOp&) {}, [&](const RunReport& report) {
        reports.push_back(report);
        return true;
    });

    ASSERT_EQ(runsOf(reports), std::vector<std::size_t>{1});
    EXPECT_TRUE(reports[0].cut);
    EXPECT_EQ(reports[0].evaluations, 1u);
    EXPECT_EQ(reports[0].stopReason, "stopped on request");
}

}  // namespace
}  // namespace parquo
