#include "parquo/SearchBatch.h"

#include "evo/core/Services.h"

#include <algorithm>
#include <condition_variable>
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

// The threads of a batch's jobs, stopped and joined however the batch ends, also when a
// report's receiver throws.
class Jobs {
public:
    explicit Jobs(StopRequest request) : stop(std::move(request)) {}
    Jobs(const Jobs&) = delete;
    Jobs& operator=(const Jobs&) = delete;

    ~Jobs()
    {
        if (std::any_of(threads.begin(), threads.end(), [](const std::thread& t) { return t.joinable(); }))
            join(true);
    }

    template <class Job>
    void start(Job&& job, std::unique_ptr<PreparedRun> first)
    {
        threads.emplace_back(std::forward<Job>(job), std::move(first));
    }

    // Waits for every job to end; with `stopping`, asks them to stop first.
    void join(bool stopping)
    {
        if (stopping)
            *stop = true;
        for (std::thread& thread : threads)
            thread.join();
        threads.clear();
    }

private:
    StopRequest stop;
    std::vector<std::thread> threads;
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
    std::condition_variable reported;
    std::vector<std::optional<RunReport>> reports(settings.runs);
    std::size_t nextRun = 2;
    std::size_t working = std::min(std::max<std::size_t>(settings.jobs, 1), settings.runs);

    // Each job makes runs until none is left or a stop is asked for; the first job begins
    // with the run prepared above.
    const auto job = [&](std::unique_ptr<PreparedRun> prepared) {
        for (;;) {
            if (!prepared) {
                std::size_t number = 0;
                {
                    const std::lock_guard<std::mutex> lock(guard);
                    if (nextRun > settings.runs || *stop)
                        break;
                    number = nextRun++;
                }
                prepared = std::make_unique<PreparedRun>(number, settings, stop);
            }
            RunReport report;
            try {
                report = prepared->finish(stop);
            } catch (const std::exception& failure) {
                report.run = prepared->run;
                report.errors.push_back(failure.what());
            }
            prepared.reset();
            const std::lock_guard<std::mutex> lock(guard);
            reports[report.run - 1] = std::move(report);
            reported.notify_all();
        }
        const std::lock_guard<std::mutex> lock(guard);
        --working;
        reported.notify_all();
    };

    Jobs jobs(stop);
    const std::size_t jobCount = working;
    for (std::size_t k = 0; k < jobCount; ++k)
        jobs.start(job, k == 0 ? std::move(first) : nullptr);

    // Reports go out in run order; a run that never started (after a stop) ends the list.
    for (std::size_t next = 0; next < settings.runs; ++next) {
        std::unique_lock<std::mutex> lock(guard);
        reported.wait(lock, [&] { return reports[next].has_value() || working == 0; });
        if (!reports[next])
            break;
        const RunReport report = std::move(*reports[next]);
        lock.unlock();
        if (!onReport(report)) {
            jobs.join(true);
            return;
        }
    }
    jobs.join(false);
}

}  // namespace parquo
