#pragma once

#include "parquo/search/ParquoEvalOp.h"
#include "parquo/search/SearchRun.h"

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace parquo {

// Set from any thread to ask a batch to stop: every run under way ends at once, after the
// evaluation it is in (Operator::stopsNow), and no run starts any more.
using StopRequest = std::shared_ptr<std::atomic<bool>>;

// How a batch of runs is made.
struct BatchSettings {
    // What every run is made from; each run gets its own run number.
    RunSettings run;
    // The number of runs, unless the parameter file asks the engine for a batch of its own
    // ("batch.repeats" above 1), which then makes as many as it asks for.
    std::size_t runs = 1;
    // Whether the caller chose `runs`: a parameter file that asks the engine for a batch of
    // its own is then refused with RunCountConflict, since both would set the number of runs.
    bool runsChosen = false;
    // How many runs are made at once, each on a thread of its own; at least 1. The runs of
    // the engine's own batch are made one after another.
    std::size_t jobs = 1;
    // The operator that reports the progress of run `run` (from 1), or nothing; asked for as
    // the run initialises. It declares no parameters of its own.
    std::function<evo::OperatorP(std::size_t run)> reporterFor;
    // A stop request the caller may set; the batch makes its own when none is given.
    StopRequest stop;
};

// The caller chose the number of runs, and the parameter file asks the engine for a batch
// of its own as well.
class RunCountConflict : public std::runtime_error {
public:
    // The parameter file asks for `repeats` runs.
    explicit RunCountConflict(std::uint32_t repeats);

    // The runs the parameter file asks for ("batch.repeats").
    std::uint32_t repeats() const { return fileRuns; }

private:
    std::uint32_t fileRuns;
};

// How one run of a batch ended.
struct RunReport {
    std::size_t run = 0;
    // Whether the run's engine could be initialised.
    bool started = false;
    // The best order of the run: empty when it could not start or search.
    std::optional<std::vector<std::int32_t>> order;
    // Whether a stop request ended the run before its own end.
    bool cut = false;
    std::uint32_t seed = 0;
    std::uint64_t evaluations = 0;
    double seconds = 0.0;
    // Why the run stopped, in the engine's words (SearchRun::stopReason).
    std::string stopReason;
    // What the engine reported: why the run could not start, or what failed during it.
    std::vector<std::string> errors;
    std::vector<std::string> warnings;
    // The evaluation operator that loaded the run's problem.
    ParquoEvalOpP problem;
};

// Makes a batch of independent runs, up to `jobs` at once, each in an engine state and with
// an evaluation operator of its own (so runs never share working memory), and hands their
// reports over in run order:
//   1. run 1 is initialised on the calling thread; when it cannot start, its report is
//      given and the batch ends;
//   2. `onStart` is called with run 1's evaluation operator, which holds the problem,
//      before any run searches; what it throws ends the batch, having searched nothing;
//   3. the runs search on threads of their own, and `onReport` is called with each report
//      as soon as it and all runs before it are done, by the thread that made the run,
//      never by two threads at once. A report answered false, or one whose receiver
//      throws, stops the batch: no run starts any more, the runs under way end at once
//      and their reports are not given; what was thrown is thrown again here once every
//      run has ended.
// A stop request ends the runs under way at once (their reports, marked cut, are given)
// and starts no more. Returns when every run has ended.
//
// When run 1's parameter file asks the engine for a batch of its own ("batch.repeats" above
// 1), that batch is made instead, on the calling thread, one run after another, each run
// numbered and seeded by the engine, with its own log and milestone file: `onStart` is
// called once the first run has initialised and loaded the problem, and each run's report
// is given as the run ends. A run that cannot start ends the batch with its report; a
// report answered false, a receiver that throws (thrown again here) or a stop request
// starts no further run. Throws RunCountConflict, having searched nothing, when the caller
// chose the number of runs too.
void runSearchBatch(const BatchSettings& settings, const std::function<void(const ParquoEvalOp&)>& onStart,
                    const std::function<bool(const RunReport&)>& onReport);

}  // namespace parquo
