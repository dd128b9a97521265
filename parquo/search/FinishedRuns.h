#pragma once

#include "parquo/files/ResultFileWriter.h"
#include "parquo/layout/GraphicsStruct.h"
#include "parquo/layout/LowerBound.h"
#include "parquo/search/SearchBatch.h"

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

namespace parquo {

// Why the report of a run is not taken as a finished run; the batch cannot go on.
enum class RunRefusal {
    NotStarted,    // the run's engine could not be initialised
    OtherProblem,  // the run searched another problem file than the batch began with
    NotSearched,   // the run started but ended without a best order
};

// A run that ended with a best order: the order laid out, and what became of its line.
struct FinishedRun {
    // The layout of the best order, with its fitness and used height.
    parquo_graphics::GraphicsStructP layout;
    // How far the used height lies above the problem's lower bound, in percent; nothing
    // without a bound.
    std::optional<double> gap;
    // What became of the result file by the run's line.
    ResultFileWriter::Placement placement = ResultFileWriter::Placement::Kept;
    // Why the run's line could not be written, when it could not. The run is laid out all
    // the same, so that a caller may keep it; the batch cannot go on.
    std::optional<ResultWriteError> lineFailure;
};

// What becomes of the runs of one batch as they end, the same for the window and the
// command line, which word it each in their own language: the batch's problem is taken from
// its first run, every report is checked against it, and the best order of each run is
// written as a line of the result file and laid out by bottom-left fill. The lines go out
// in the order the reports are taken.
class FinishedRuns {
public:
    // Opens, locks and empties the result file at `path`. Throws ResultWriteError (Open,
    // InUse).
    void openResultFile(const std::filesystem::path& path);

    // The result file; only once it is open.
    const ResultFileWriter& resultFile() const;

    // Takes the problem of the batch from its first run, before any run searches.
    void start(const ParquoEvalOp& first);

    // The problem file the batch began with.
    const std::string& problemFile() const { return batchProblemFile; }

    // The height no layout of the batch's problem goes below (heightLowerBound), and the
    // bound that gives it.
    std::int32_t lowerBound() const { return static_cast<std::int32_t>(bound.height); }
    BoundKind lowerBoundKind() const { return bound.kind; }

    // Why `report` cannot be taken, in this order: it did not start, it searched another
    // problem than the first run (the parameter file is read afresh for every run, but a
    // result file holds the lines of one problem only), it found no order; nothing when it
    // can be taken.
    std::optional<RunRefusal> refusalOf(const RunReport& report) const;

    // Takes `report`, which refusalOf takes, with the result file open: lays out its best
    // order, measures its gap and appends its line to the result file.
    FinishedRun take(const RunReport& report);

private:
    std::optional<ResultFileWriter> lines;
    std::string batchProblemFile;
    LowerBound bound;
};

}  // namespace parquo
