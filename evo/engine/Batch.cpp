/*
 * Runs a batch of independent runs over one engine state. readParameters takes the settings from
 * the registry; run then sets each run's log and milestone names, initialises the state's
 * components, runs the state once and appends a statistics line, for every run still to come.
 * remainingRuns goes down before each run starts, so a milestone saved during run k records only
 * the runs after it, and a batch resumed from that milestone goes on with run k+1 under the log
 * name saved with it. The observer is asked before and after each run and may end the loop.
 */
#include "evo/engine/Batch.h"

#include "evo/core/FormatReal.h"
#include "evo/core/Logger.h"
#include "evo/core/Registry.h"
#include "evo/engine/BatchFileName.h"
#include "evo/engine/BatchObserver.h"
#include "evo/engine/Milestone.h"
#include "evo/engine/State.h"
#include "evo/population/Population.h"
#include "evo/population/StatCalc.h"

#include <fstream>
#include <iostream>

namespace evo {

void Batch::declareParameters(Registry& registry)
{
    registry.declare("batch.repeats", std::uint32_t{0}, ParamKind::UnsignedInt,
                     "number of independent runs to perform (default: 1)");
    registry.declare("batch.singlemilestone", std::uint32_t{0}, ParamKind::UnsignedInt,
                     "use only one milestone file for all the batch runs (1) or one for each run (0) (default: 0)");
    registry.declare("batch.statsfile", std::string(), ParamKind::Text,
                     "output batch end of run stats in a single file (default: none)");
    // Bookkeeping entries without a description; Milestone::save writes them into a milestone, and
    // readParameters takes them back when that milestone is resumed.
    registry.declare("batch.remaining_", std::uint32_t{0}, ParamKind::UnsignedInt, "");
    registry.declare("batch.logfile_", std::string(), ParamKind::Text, "");
}

void Batch::readParameters(const Registry& registry)
{
    repeats = registry.read<std::uint32_t>("batch.repeats");
    remainingRuns = registry.read<std::uint32_t>("batch.remaining_");
    statisticsFile = registry.read<std::string>("batch.statsfile");
    logFileName = registry.read<std::string>("batch.logfile_");
    // Only the lowest bit counts: 1 or 3 turns single-milestone mode on, while 0 or 2 leaves it
    // off.
    singleMilestone = registry.read<std::uint32_t>("batch.singlemilestone") % 2 == 1;
    // isOverridden keeps the declared default of 0 from counting, and a file that sets 1 makes an
    // ordinary single run instead of a batch.
    on = registry.isOverridden("batch.repeats") && repeats > 1;
}

bool Batch::run(State& state, Milestone& milestone, BatchObserver* observer)
{
    // Turning the batch off first makes state.run(), called inside the loop, take its ordinary
    // path instead of coming back here through runBatch.
    on = false;
    Registry& registry = *state.registry();
    Logger& logger = *state.logger();
    const bool logsToFile = registry.isOverridden("log.filename");
    const bool resuming = milestone.resuming();
    if (!resuming)
        remainingRuns = repeats;
    // A resumed batch keeps its run counter, log name and statistics file; its next run
    // starts afresh, so no elapsed time carries over.
    milestone.forgetResumedSeconds();
    // On resume the base name comes from batch.logfile_. log.filename in a milestone already holds
    // the suffixed name of the run that saved it, so deriving from it would give names such as
    // "log_03_04.txt".
    std::string logName = registry.read<std::string>("log.filename");
    if (resuming)
        logName = logFileName;
    else
        logFileName = logName;
    const std::string milestoneName = registry.read<std::string>("milestone.filename");

    writesStatistics = false;
    if (registry.isOverridden("batch.statsfile") && !statisticsFile.empty()) {
        // A resumed batch appends, so the lines of runs already made stay. A fresh batch truncates
        // the file and writes the header.
        std::ofstream statistics(statisticsFile, resuming ? std::ios::app : std::ios::trunc);
        if (!statistics) {
            logger.error("Error: can't open batch statsfile (" + statisticsFile + ")!");
            if (observer)
                observer->runFailed(repeats - remainingRuns + 1);
            return true;
        }
        if (!resuming)
            statistics << "runId\tfit_min\tfit_max\tfit_avg\tfit_std\t#evals\ttime\tgen\n";
        writesStatistics = true;
    }

    // The runs made before a resumed batch count as ended.
    std::uint32_t lastEnded = repeats - remainingRuns;
    for (std::uint32_t run = lastEnded + 1; run <= repeats; ++run) {
        if (logsToFile)
            registry.modify("log.filename", batchFileName(logName, run, repeats));
        // In single-milestone mode every run keeps the configured milestone.filename, so each
        // run's milestone overwrites the last one.
        if (!singleMilestone)
            milestone.setFileName(batchFileName(milestoneName, run, repeats));
        // The counter drops before the run, so any milestone saved during this run records only
        // the runs still after it.
        --remainingRuns;
        state.setRunNumber(run);
        if (!state.initializeComponents()) {
            if (observer)
                observer->runFailed(run);
            break;
        }
        if (observer && !observer->runStarts(run)) {
            // The run never searched, so state.run() did not reach its own closeFile; the log file
            // is closed here instead.
            logger.closeFile();
            break;
        }
        if (logger.accepts(1))
            logger.log(1, "Running in batch mode: run " + std::to_string(run) + "/" + std::to_string(repeats));
        state.run();
        if (writesStatistics)
            writeStatistics(run, *state.population(), state.generation());
        // Only a run that finished moves lastEnded. Any break before the last run leaves it below
        // repeats and suppresses the end message. A runEnded that returns false after the last run
        // still lets the message print.
        lastEnded = run;
        if (observer && !observer->runEnded(run))
            break;
    }
    if (lastEnded == repeats)
        std::cout << "Batch mode end (" << repeats << " runs concluded)." << std::endl;
    return true;
}

void Batch::writeStatistics(std::uint32_t run, const Population& population, std::uint64_t generation) const
{
    // The line uses the population's latest statistics snapshot. Evaluations and time are cast to
    // integers, and the file is opened in append mode for each line, so each run's line sits after
    // the ones before it.
    const StatCalc::Snapshot record = population.statistics()->snapshot();
    std::ofstream statistics(statisticsFile, std::ios::app);
    statistics << run << '\t' << formatReal(record[StatCalc::LowestEver]) << '\t'
               << formatReal(record[StatCalc::HighestEver]) << '\t' << formatReal(record[StatCalc::Average]) << '\t'
               << formatReal(record[StatCalc::Deviation]) << '\t'
               << static_cast<std::uint64_t>(record[StatCalc::Evaluations]) << '\t'
               << static_cast<std::uint32_t>(record[StatCalc::Time]) << '\t' << generation << '\n';
}

}  // namespace evo
