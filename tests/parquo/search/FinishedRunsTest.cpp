#include "parquo/search/FinishedRuns.h"

#include "tests/support/CapturedStream.h"
#include "tests/support/PopulationState.h"
#include "tests/support/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iostream>

namespace parquo {
namespace {

// Three pieces of 4 x 3 cells on a strip 10 cells wide: their area asks for 4 rows (36
// cells), but only two pieces fit side by side, so every layout is 6 rows high, and the
// lower bound knows it.
const char* const ThreeTallPieces = "size: 3\nwidth: W: 10\nquantity\n1 3\nx 0 3 3 0\ny 0 0 2 2\n";

// An evaluation operator that loaded `problemFile`, as a run's engine loads it.
ParquoEvalOpP loaded(const std::string& problemFile)
{
    const auto evalOp = std::make_shared<ParquoEvalOp>();
    const evo::StateP state = evo::test::populationState(1, 2);
    evalOp->declareParameters(state);
    state->registry()->modify("tsp.infile", problemFile);
    const evo::test::CapturedStream out(std::cout);
    EXPECT_TRUE(evalOp->initialize(state)) << problemFile;
    return evalOp;
}

// The report of run `run` that searched the problem of `evalOp` and found `order`.
RunReport reportOf(std::size_t run, const ParquoEvalOpP& evalOp, std::vector<std::int32_t> order)
{
    RunReport report;
    report.run = run;
    report.started = true;
    report.order = std::move(order);
    report.problem = evalOp;
    return report;
}

// A batch whose first run loaded ThreeTallPieces, with its result file open.
struct Batch {
    evo::test::TemporaryFolder folder;
    std::filesystem::path resultPath = folder.path / "tall.out";
    ParquoEvalOpP problem;
    FinishedRuns runs;

    Batch()
    {
        std::ofstream(folder.path / "tall.txt") << ThreeTallPieces;
        problem = loaded((folder.path / "tall.txt").string());
        runs.openResultFile(resultPath);
        runs.start(*problem);
    }
};

// Lines of a run on another problem once went into the first problem's result file, and a
// run without an order once had its missing order written.
TEST(FinishedRuns, RefusesAReportForTheFirstThingThatWentWrong)
{
    Batch batch;
    const ParquoEvalOpP other = loaded("input/example.txt");
    RunReport notStarted;
    notStarted.run = 2;
    RunReport otherWithoutOrder = reportOf(2, other, {});
    otherWithoutOrder.order.reset();
    RunReport withoutOrder = reportOf(2, batch.problem, {});
    withoutOrder.order.reset();
    const struct {
        const char* name;
        RunReport report;
        std::optional<RunRefusal> refusal;
    } cases[] = {
        {"could not start", notStarted, RunRefusal::NotStarted},
        {"another problem", reportOf(2, other, {0, 1, 2, 3}), RunRefusal::OtherProblem},
        {"another problem and no order", otherWithoutOrder, RunRefusal::OtherProblem},
        {"no order", withoutOrder, RunRefusal::NotSearched},
        {"the batch's problem, with an order", reportOf(2, batch.problem, {2, 1, 0}), std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(batch.runs.refusalOf(c.report), c.refusal) << c.name;
    EXPECT_EQ(batch.runs.problemFile(), batch.problem->problemFile());
    EXPECT_EQ(batch.runs.lowerBound(), 6);
}

TEST(FinishedRuns, WritesEachRunsLineAndLaysItOutAgainstTheBatchsBound)
{
    Batch batch;

    const FinishedRun first = batch.runs.take(reportOf(1, batch.problem, {2, 0, 1}));
    const FinishedRun second = batch.runs.take(reportOf(2, batch.problem, {1, 2, 0}));

    EXPECT_EQ(evo::test::contentsOf(batch.resultPath), "2\t0\t1\t\n1\t2\t0\t\n");
    for (const FinishedRun* run : {&first, &second}) {
        ASSERT_TRUE(run->layout);
        EXPECT_EQ(run->layout->height, 6);
        EXPECT_EQ(run->layout->fitness, 60.0);
        EXPECT_EQ(run->gap, 0.0);
        EXPECT_EQ(run->placement, ResultFileWriter::Placement::Kept);
        EXPECT_FALSE(run->lineFailure);
    }
}

// The window keeps a run whose line was lost, so the run is laid out before its line is
// written; the file removed during the batch is made again with every line.
TEST(FinishedRuns, SaysWhatBecameOfTheLine)
{
    Batch batch;
    batch.runs.take(reportOf(1, batch.problem, {0, 1, 2}));
    std::filesystem::remove(batch.resultPath);

    const FinishedRun remade = batch.runs.take(reportOf(2, batch.problem, {2, 1, 0}));
    EXPECT_EQ(remade.placement, ResultFileWriter::Placement::Remade);
    EXPECT_EQ(evo::test::contentsOf(batch.resultPath), "0\t1\t2\t\n2\t1\t0\t\n");

    if (!std::filesystem::exists("/dev/full"))
        GTEST_SKIP() << "this system has no /dev/full";
    const std::filesystem::path fullDevice = batch.folder.path / "full.out";
    std::filesystem::create_symlink("/dev/full", fullDevice);
    FinishedRuns onFullDevice;
    onFullDevice.openResultFile(fullDevice);
    onFullDevice.start(*batch.problem);
    const FinishedRun lost = onFullDevice.take(reportOf(1, batch.problem, {0, 1, 2}));
    ASSERT_TRUE(lost.lineFailure);
    EXPECT_EQ(lost.lineFailure->kind(), ResultWriteError::Kind::Write);
    ASSERT_TRUE(lost.layout);
    EXPECT_EQ(lost.layout->height, 6);
}

}  // namespace
}  // namespace parquo
