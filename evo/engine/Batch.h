#pragma once

#include "evo/core/Forward.h"

#include <cstdint>
#include <string>

namespace evo {

class BatchObserver;
class Milestone;
class State;

// Several independent runs of one configuration in one engine state, each with its own
// log file and milestone file ("log_01.txt" for run 1 of 12), and an optional statistics
// file with one line per run. A batch resumed from a milestone goes on with the run after
// the one that saved it, keeping its log name and statistics file; the population is not
// resumed.
//
// Parameters:
//   batch.repeats          (0)     runs; a batch only when the file sets more than 1
//   batch.singlemilestone  (0)     odd: every run writes the same milestone file
//   batch.statsfile        (none)  the statistics file; written only when the file sets it to a name
//   batch.remaining_       (0)     bookkeeping: runs still to come when a milestone was saved
//   batch.logfile_         (none)  bookkeeping: the log file name before the per-run suffix
class Batch {
public:
    // Declares the five parameters above.
    static void declareParameters(Registry& registry);

    // Takes the settings; the batch is on when "batch.repeats" is set above 1.
    void readParameters(const Registry& registry);

    // Whether the next run of the state is a whole batch.
    bool active() const { return on; }

    // Runs of the batch still to come.
    std::uint32_t remaining() const { return remainingRuns; }

    // The log file name the batch's runs derive theirs from.
    const std::string& logFile() const { return logFileName; }

    // Runs the batch on `state`, whose components it initialises before each run, and
    // turns itself off first so that each run is an ordinary one; `observer`, when given,
    // hears of every run and may stop the batch between runs. A statistics file that cannot
    // be opened is logged and no run is made; a run that cannot start ends the batch.
    // Writes "Batch mode end (N runs concluded)." when every run of the batch ended. True.
    bool run(State& state, Milestone& milestone, BatchObserver* observer);

private:
    // Appends run `run`'s line, from the newest statistics of `population`, to the
    // statistics file.
    void writeStatistics(std::uint32_t run, const Population& population, std::uint64_t generation) const;

    bool on = false;
    bool singleMilestone = false;
    bool writesStatistics = false;
    std::uint32_t repeats = 0;
    std::uint32_t remainingRuns = 0;
    std::string statisticsFile;
    std::string logFileName;
};

}  // namespace evo
