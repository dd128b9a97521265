#include "parquo/search/SearchBatch.h"

#include "evo/core/Services.h"

#include <algorithm>
#include <chrono>
#include <exception>
#include <mutex>
#include <thread>
#include <utility>

namespace parquo {

namespace {

// Ends a run once a stop is requested: long loops within a generation end at once, and
// the run after the generation under way.
class StopOperator : public evo::Operator {
public:
    explicit StopOperator(StopRequest request) : stop(std::move(request)) {}

    bool apply(evo::ServicesP state) override
    {
        if (*stop)
            state->requestTermination("stopped on request");
        return true;
    }

    bool stopsNow(evo::ServicesP) override { return *stop; }

private:
    StopRequest stop;
};

// Applies the progress reporter of the run being made, which it asks for as that run
// initialises: the runs of the engine's own batch all share one engine state and its
// operators.
class RunReporter : public evo::Operator {
public:
    explicit RunReporter(std::function<evo::OperatorP(std::size_t run)> make) : reporterFor(std::move(make)) {}

    bool initialize(evo::ServicesP state) override
    {
        reporter = reporterFor(state->runNumber());
        return reporter && reporter->initialize(state);
    }

    bool apply(evo::ServicesP state) override { return reporter->apply(state); }

private:
    std::function<evo::OperatorP(std::size_t run)> reporterFor;
    evo::OperatorP reporter;
};

// One run, initialised, with the operator that loads its problem.
struct PreparedRun {
    PreparedRun(std::size_t number, const BatchSettings& settings, const StopRequest& stop)
        : run(number), evalOp(std::make_shared<ParquoEvalOp>()), search(evalOp, settingsFor(number, settings, stop))
    {
    }

    // The run's settings: the batch's, with its number, its reporter and the stop request.
    static RunSettings settingsFor(std::size_t number, const BatchSettings& settings, const StopRequest& stop)
    {
        RunSettings runSettings = settings.run;
        runSettings.runNumber = static_cast<std::uint32_t>(number);
        if (settings.reporterFor)
            runSettings.operators.push_back(std::make_shared<RunReporter>(settings.reporterFor));
        runSettings.operators.push_back(std::make_shared<StopOperator>(stop));
        return runSettings;
    }

    // Searches, when the run could start, and says how it went.
    RunReport finish(const StopRequest& stop)
    {
        RunReport report;
        report.run = run;
        report.started = search.ready();
        report.problem = evalOp;
        if (report.started) {
            report.order = search.search();
            report.cut = *stop;
            report.seed = search.seed();
            report.evaluations = search.evaluations();
            report.seconds = search.seconds();
            report.stopReason = search.stopReason();
        }
        report.errors = search.errors();
        report.warnings = search.warnings();
        return report;
    }

    std::size_t run;
    ParquoEvalOpP evalOp;
    SearchRun search;
};

// Hands over a report of each run of the engine's own batch as the run ends, while the
// engine state still holds it, and stops the batch between runs when asked to.
class EngineBatchReports : public evo::BatchObserver {
public:
    EngineBatchReports(PreparedRun& prepared, StopRequest stop, const std::function<void(const ParquoEvalOp&)>& onStart,
                       const std::function<bool(const RunReport&)>& onReport)
        : engineRun(prepared), stopRequest(std::move(stop)), starting(onStart), receiver(onReport)
    {
    }

    bool runStarts(std::uint32_t run) override
    {
        currentRun = run;
        if (*stopRequest)
            return false;
        if (!started) {
            started = true;
            try {
                starting(*engineRun.evalOp);
            } catch (...) {
                failure = std::current_exception();
                return false;
            }
        }
        runStart = std::chrono::steady_clock::now();
        return true;
    }

    bool runEnded(std::uint32_t run) override
    {
        RunReport report = reportOf(run);
        report.started = true;
        report.order = engineRun.search.bestOrder();
        report.cut = *stopRequest;
        report.seed = engineRun.search.seed();
        report.evaluations = engineRun.search.evaluations();
        report.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - runStart).count();
        report.stopReason = engineRun.search.stopReason();
        return deliver(report) && !*stopRequest;
    }

    void runFailed(std::uint32_t run) override { deliver(reportOf(run)); }

    // Ends, with the engine's failure `what`, the run under way when the engine threw.
    void runThrew(const std::string& what)
    {
        RunReport report = reportOf(currentRun);
        report.errors.push_back(what);
        deliver(report);
    }

    // Throws again what a receiver threw.
    void rethrowFailure() const
    {
        if (failure)
            std::rethrow_exception(failure);
    }

private:
    // The report of run `run` with what the engine reported since the previous report.
    RunReport reportOf(std::uint32_t run)
    {
        RunReport report;
        report.run = run;
        report.problem = engineRun.evalOp;
        report.errors = since(engineRun.search.errors(), errorsGiven);
        report.warnings = since(engineRun.search.warnings(), warningsGiven);
        return report;
    }

    // The texts of `all` after the first `given`, which then counts them all.
    static std::vector<std::string> since(std::vector<std::string> all, std::size_t& given)
    {
        std::vector<std::string> fresh(all.begin() + static_cast<std::ptrdiff_t>(given), all.end());
        given = all.size();
        return fresh;
    }

    // Gives `report` to the receiver; false when it refused it or threw.
    bool deliver(const RunReport& report)
    {
        if (failure)
            return false;
        try {
            return receiver(report);
        } catch (...) {
            failure = std::current_exception();
            return false;
        }
    }

    PreparedRun& engineRun;
    StopRequest stopRequest;
    const std::function<void(const ParquoEvalOp&)>& starting;
    const std::function<bool(const RunReport&)>& receiver;
    bool started = false;
    std::uint32_t currentRun = 1;
    std::chrono::steady_clock::time_point runStart;
    std::size_t errorsGiven = 0;
    std::size_t warningsGiven = 0;
    std::exception_ptr failure;
};

// Makes the batch the engine runs on its own in `prepared`, on this thread.
void runEngineBatch(PreparedRun& prepared, const StopRequest& stop,
                    const std::function<void(const ParquoEvalOp&)>& onStart,
                    const std::function<bool(const RunReport&)>& onReport)
{
    const auto reports = std::make_shared<EngineBatchReports>(prepared, stop, onStart, onReport);
    try {
        prepared.search.searchBatch(reports);
    } catch (const std::exception& error) {
        reports->runThrew(error.what());
    }
    reports->rethrowFailure();
}

}  // namespace

RunCountConflict::RunCountConflict(std::uint32_t repeats)
    : std::runtime_error("the parameter file asks the engine for a batch of " + std::to_string(repeats)
                         + " runs, and the number of runs was chosen as well"),
      fileRuns(repeats)
{
}

void runSearchBatch(const BatchSettings& settings, const std::function<void(const ParquoEvalOp&)>& onStart,
                    const std::function<bool(const RunReport&)>& onReport)
{
    if (settings.runs == 0)
        return;
    const StopRequest stop = settings.stop ? settings.stop : std::make_shared<std::atomic<bool>>(false);
    auto first = std::make_unique<PreparedRun>(1, settings, stop);
    if (!first->search.ready()) {
        onReport(first->finish(stop));
        return;
    }
    if (const std::optional<std::uint32_t> repeats = first->search.engineBatchRuns()) {
        if (settings.runsChosen)
            throw RunCountConflict(*repeats);
        runEngineBatch(*first, stop, onStart, onReport);
        return;
    }
    onStart(*first->evalOp);

    std::mutex guard;
    std::vector<std::optional<RunReport>> reports(settings.runs);
    std::size_t nextRun = 2;
    std::size_t nextReport = 0;
    bool refused = false;
    std::exception_ptr failure;

    // NOTE: the job that finishes the next report in run order hands it over itself, with
    // every later one that is waiting, before it starts another run: a run's line is out
    // as soon as it and the runs before it are done, and reports go out one at a time.
    const auto deliver = [&](RunReport report) {
        const std::lock_guard<std::mutex> lock(guard);
        reports[report.run - 1] = std::move(report);
        while (!refused && nextReport < settings.runs && reports[nextReport]) {
            const RunReport ready = std::move(*reports[nextReport]);
            reports[nextReport].reset();
            ++nextReport;
            try {
                refused = !onReport(ready);
            } catch (...) {
                failure = std::current_exception();
                refused = true;
            }
            if (refused)
                *stop = true;
        }
    };
    // Each job makes runs until none is left or a stop is asked for; the first job begins
    // with the run prepared above.
    const auto job = [&](std::unique_ptr<PreparedRun> prepared) {
        for (;;) {
            if (!prepared) {
                std::size_t number = 0;
                {
                    const std::lock_guard<std::mutex> lock(guard);
                    if (nextRun > settings.runs || *stop)
                        return;
                    number = nextRun++;
                }
                prepared = std::make_unique<PreparedRun>(number, settings, stop);
            }
            RunReport report;
            try {
                report = prepared->finish(stop);
            } catch (const std::exception& error) {
                report.run = prepared->run;
                report.errors.push_back(error.what());
            }
            prepared.reset();
            deliver(std::move(report));
        }
    };

    std::vector<std::thread> jobs;
    const std::size_t jobCount = std::min(std::max<std::size_t>(settings.jobs, 1), settings.runs);
    for (std::size_t k = 0; k < jobCount; ++k)
        jobs.emplace_back(job, k == 0 ? std::move(first) : nullptr);
    for (std::thread& thread : jobs)
        thread.join();
    if (failure)
        std::rethrow_exception(failure);
}

}  // namespace parquo
