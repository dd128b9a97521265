/*
 * Checks each run report against the batch's problem and turns accepted ones into laid-out runs
 * with a gap and a result line; start must come before refusalOf and take, and openResultFile
 * before take and resultFile.
 */
#include "parquo/search/FinishedRuns.h"

#include "parquo/files/ResultFile.h"
#include "parquo/layout/BottomLeftFill.h"

#include <cassert>

namespace parquo {

void FinishedRuns::openResultFile(const std::filesystem::path& path)
{
    lines.emplace(path);
}

const ResultFileWriter& FinishedRuns::resultFile() const
{
    assert(lines);
    return *lines;
}

void FinishedRuns::start(const ParquoEvalOp& first)
{
    batchProblemFile = first.problemFile();
    bound = first.lowerBound();
}

std::optional<RunRefusal> FinishedRuns::refusalOf(const RunReport& report) const
{
    if (!report.started)
        return RunRefusal::NotStarted;
    if (report.problem->problemFile() != batchProblemFile)
        return RunRefusal::OtherProblem;
    if (!report.order)
        return RunRefusal::NotSearched;
    return std::nullopt;
}

FinishedRun FinishedRuns::take(const RunReport& report)
{
    assert(!refusalOf(report) && lines);
    FinishedRun run;
    run.layout = bottomLeftFill(report.problem->problem(), *report.order);
    // The gap is measured against the bound taken in start, so it is the same for every run.
    run.gap = gapPercent(run.layout->height, bound.height);
    // A write failure is kept rather than thrown, so the layout above still reaches the caller.
    try {
        run.placement = lines->append(resultLine(*report.order));
    } catch (const ResultWriteError& failure) {
        run.lineFailure = failure;
    }
    return run;
}

}  // namespace parquo
