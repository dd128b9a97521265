/*
 * Runs one batch of engine runs and turns what it yields into the worker's signals. process wraps
 * runBatch and catches both a BatchFailure, which carries a ready status text, and any
 * std::exception. Whatever happens, it emits the results and warnings gathered so far, then the
 * error, then finished. runBatch fills BatchSettings and hands runSearchBatch its callbacks:
 * reporterFor makes and records a GenerationOp per run under a mutex, onStart opens the result
 * file and sends the batch's facts, and onReport flushes that run's reporter, checks the run
 * through FinishedRuns and turns it into a RunResult. A failure inside these callbacks is thrown
 * as a BatchFailure for process to catch.
 */
#include "app/BlfWorker.h"

#include "app/GenerationOp.h"
#include "app/WindowTexts.h"
#include "parquo/files/WorkingFolder.h"
#include "parquo/search/FinishedRuns.h"
#include "parquo/search/ParquoEvalOp.h"
#include "parquo/search/SearchRun.h"

#include <algorithm>
#include <exception>
#include <map>
#include <memory>
#include <memory>
#include <mutex>
#include <optional>
#include <utility>
#include <vector>

namespace parquo {

namespace {

// The engine's first error, after a space, or nothing.
QString reasonOf(const std::vector<std::string>& errors)
{
    // The leading space lets the reason follow initialisationFailedText directly: errors {"x"}
    // give " x", and no errors give an empty text.
    return errors.empty() ? QString() : QLatin1Char(' ') + QString::fromStdString(errors.front());
}

// Adds `texts` to `shown`, each only once.
void keep(QStringList& shown, const std::vector<std::string>& texts)
{
    // Each text is checked against the list as it grows, so a warning repeated by several runs, or
    // twice by one run, is shown once.
    for (const std::string& text : texts) {
        const QString shownText = QString::fromStdString(text);
        if (!shown.contains(shownText))
            shown << shownText;
    }
}

// A batch that cannot go on, with the status text that says why.
struct BatchFailure {
    // It is not derived from std::exception, so process catches it in its own clause and shows the
    // text as it is, not a what() message.
    QString status;
};

}  // namespace

BlfWorker::BlfWorker(std::int32_t runs, std::string problemFileName, StopRequest stop, std::int32_t jobs,
                     std::chrono::milliseconds reportInterval)
    : runCount(runs), fileName(std::move(problemFileName)), stopRequest(std::move(stop)), jobCount(jobs),
      interval(reportInterval)
{
}

void BlfWorker::process()
{
    // These are filled by reference, so the runs that ended before a failure still reach
    // setSolution.
    QVector<RunResult> results;
    QStringList warnings;
    QString failure;
    try {
        runBatch(results, warnings);
    } catch (const BatchFailure& stopped) {
        failure = stopped.status;
    } catch (const std::exception& caught) {
        failure = QString::fromUtf8(caught.what());
    }
    // setSolution goes out even after a failure, so the error that may follow is the batch's last
    // word.
    emit setSolution(results);
    if (!warnings.isEmpty())
        emit warning(warnings.join(QStringLiteral(" ")));
    if (!failure.isEmpty())
        emit error(failure);
    emit finished();
}

void BlfWorker::runBatch(QVector<RunResult>& results, QStringList& warnings)
{
    // The status text of a result file that cannot be used.
    const auto resultFileFailure = [](const ResultWriteError& failure) {
        const QString reason = QString::fromStdString(failure.what());
        switch (failure.kind()) {
        case ResultWriteError::Kind::Open:
            return BatchFailure{tr("Izlaznu datoteku nije moguće otvoriti.")};
        case ResultWriteError::Kind::Write:
            return BatchFailure{tr("U izlaznu datoteku nije moguće pisati.")};
        case ResultWriteError::Kind::InUse:
            return BatchFailure{tr("Izlazna datoteka je u uporabi, algoritam se ne izvršava: ") + reason};
        case ResultWriteError::Kind::Replaced:
            return BatchFailure{tr("Izvršavanje je zaustavljeno: ") + reason};
        }
        return BatchFailure{reason};
    };

    FinishedRuns finishedRuns;
    const auto openResultFile = [&] {
        try {
            finishedRuns.openResultFile(defaultResultPath(fileName));
        } catch (const ResultWriteError& failure) {
            throw resultFileFailure(failure);
        }
    };
    // With no runs to make, the result file is only opened, which still fails on a file that
    // cannot be used or is in use.
    if (runCount <= 0) {
        openResultFile();
        return;
    }
    BatchSettings settings;
    settings.run.programName = ProgramName;
    settings.run.parameterFile = DefaultParameterFile;
    settings.runs = static_cast<std::size_t>(runCount);
    // A job count of 0 or less becomes 1.
    settings.jobs = static_cast<std::size_t>(std::max(jobCount, 1));
    settings.stop = stopRequest;
    // NOTE: each run reports from its own thread, directly into this worker's signal,
    // which reaches the window queued; this thread waits for the runs meanwhile.
    // NOTE: the jobs make their runs' reporters at once; a run's reporter is taken back when
    // its report is handed over, after the run's end, to send the generations it still holds.
    std::mutex reportersGuard;
    // Keyed by run index; the jobs' threads add and take reporters at the same time, hence the
    // guard.
    std::map<std::size_t, GenerationOpP> reporters;
    settings.reporterFor = [&](std::size_t run) {
        const auto generationOp = std::make_shared<GenerationOp>(static_cast<std::int32_t>(run), interval);
        // progress is itself a signal, so the run's thread re-emits it at once; the window's own
        // connection to it does the queuing.
        connect(generationOp.get(), &GenerationOp::reportProgress, this, &BlfWorker::progress, Qt::DirectConnection);
        const std::lock_guard<std::mutex> lock(reportersGuard);
        reporters[run] = generationOp;
        return generationOp;
    };
    // The reporter leaves the map when taken, so each run's remaining generations are flushed at
    // most once; an unknown run gives a null pointer.
    const auto takeReporter = [&](std::size_t run) {
        const std::lock_guard<std::mutex> lock(reportersGuard);
        GenerationOpP taken;
        const auto found = reporters.find(run);
        if (found != reporters.end()) {
            taken = found->second;
            reporters.erase(found);
        }
        return taken;
    };
    // NOTE: the result file is emptied only once the first run has started, so that a batch
    // that cannot start (a wrong setting) leaves the last batch's lines as they were.
    const auto onStart = [&](const ParquoEvalOp& first) {
        openResultFile();
        finishedRuns.start(first);
        const Problem& problem = first.problem();
        BatchFacts facts;
        facts.runs = runCount;
        facts.pieceCount = static_cast<std::int32_t>(problem.pieces.size());
        facts.stripWidth = problem.stripWidth;
        facts.totalArea = problem.totalArea;
        facts.lowerBound = finishedRuns.lowerBound();
        facts.boundKind = finishedRuns.lowerBoundKind();
        facts.fitnessBound = first.fitnessBound();
        facts.problem = std::make_shared<const Problem>(problem);
        emit batchStarted(facts);
    };
    const auto onReport = [&](const RunReport& report) {
        // The flush comes before the checks, so the last generations reach the plot even for a run
        // refused below.
        if (const GenerationOpP reporter = takeReporter(report.run))
            reporter->flush();
        const std::optional<RunRefusal> refusal = finishedRuns.refusalOf(report);
        if (refusal == RunRefusal::NotStarted)
            throw BatchFailure{initialisationFailedText() + reasonOf(report.errors)};
        if (refusal == RunRefusal::OtherProblem)
            throw BatchFailure{tr("Izvršavanje je zaustavljeno: datoteka s parametrima sada navodi problem %1, a "
                                  "izvršavanje je počelo s %2.")
                                   .arg(QString::fromStdString(report.problem->problemFile()),
                                        QString::fromStdString(finishedRuns.problemFile()))};
        // Warnings are kept before the NotSearched check, so a run that loaded but did not search
        // still shows them; its errors go only into the failure text.
        keep(warnings, report.warnings);
        if (refusal == RunRefusal::NotSearched)
            throw BatchFailure{initialisationFailedText() + reasonOf(report.errors)};
        keep(warnings, report.errors);
        const FinishedRun finished = finishedRuns.take(report);
        RunResult result;
        result.run = static_cast<std::int32_t>(report.run);
        result.order = *report.order;
        result.layout = finished.layout;
        result.seed = report.seed;
        result.evaluations = report.evaluations;
        result.seconds = report.seconds;
        result.cut = report.cut;
        // optimalityText turns the stop reason into the proof text, empty when the run proved
        // nothing.
        result.proof = optimalityText(report.stopReason);
        results.append(result);
        // The run goes to the window before a failed line is reported, so its result is shown even
        // when its line was not written.
        emit runFinished(result);
        if (finished.lineFailure)
            throw resultFileFailure(*finished.lineFailure);
        if (finished.placement == ResultFileWriter::Placement::Remade)
            warnings << tr("Izlazna datoteka bila je obrisana tijekom izvršavanja; njeni su retci ponovno "
                           "zapisani u %1.")
                            .arg(QString::fromStdString(finishedRuns.resultFile().path().string()));
        // Every report that gets this far returns true; refused runs leave by throwing instead.
        return true;
    };
    runSearchBatch(settings, onStart, onReport);
}

}  // namespace parquo
