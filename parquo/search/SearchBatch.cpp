#include "parquo/search/SearchBatch.h"

#include "evo/core/Services.h"

#include <algorithm>
#include <exception>
#include <mutex>
#include <thread>
#include <utility>

namespace parquo {

namespace {

// Ends a run after the generation under way once a stop is requested.
class StopOperator : public evo::Operator {
public:
    explicit StopOperator(StopRequest request) : stop(std::move(request)) {}

    bool apply(evo::ServicesP state) override
    {
        if (*stop)
            state->requestTermination();
        return true;
    }

private:
    StopRequest stop;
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
        if (settings.reporterFor) {
            if (evo::OperatorP reporter = settings.reporterFor(number))
                runSettings.operators.push_back(std::move(reporter));
        }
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
        }
        report.errors = search.errors();
        report.warnings = search.warnings();
        return report;
    }

    std::size_t run;
    ParquoEvalOpP evalOp;
    SearchRun search;
};

}  // namespace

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
