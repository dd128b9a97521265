#pragma once

#include "evo/core/Logger.h"
#include "evo/core/Operator.h"
#include "evo/engine/State.h"
#include "parquo/search/ParquoEvalOp.h"

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace parquo {

// The most runs one batch may make.
constexpr std::uint32_t MaxRuns = 100000;

// What one run of a batch is made from.
struct RunSettings {
    // The program name the engine is initialised with.
    std::string programName;
    // The parameter file, named in the engine's messages and read unless its content is given.
    std::string parameterFile;
    // The parameter file's content, taken instead of reading the file.
    std::optional<std::string> parameterContent;
    // Parameters set after the file, each as its key and the text of its value: a command
    // line's options ("randomizer.seed", "term.seconds").
    std::vector<std::pair<std::string, std::string>> overrides;
    // Which run of its batch this is, from 1: with a seed in the parameters, run k draws
    // from the seed plus k - 1. A batch the engine makes on its own numbers its runs itself.
    std::uint32_t runNumber = 1;
    // Operators the engine applies after every generation, in order: progress reports, a
    // stop request.
    std::vector<evo::OperatorP> operators;
    // Parameters read as declared, whatever the file sets, after the overrides: a limit of
    // the file that a command line's options replace ("term.seconds" for "term.eval").
    std::vector<std::string> dropped;
};

// One independent search of the problem that a parameter file names, as every batch makes
// them: a fresh engine state evaluated by `evalOp`, which loads the problem when the
// engine initialises. Made, it is initialised and ready to search, or says why it is not;
// the window also makes one only to load the configured problem. A parameter file may ask
// the engine for a batch of its own ("batch.repeats" above 1): the engine then loads the
// problem only as each of its runs starts, and searchBatch makes the runs.
class SearchRun {
public:
    // Initialises the engine from `settings`.
    SearchRun(const ParquoEvalOpP& evalOp, const RunSettings& settings);

    // Whether the engine is initialised; errors() says why when it is not.
    bool ready() const { return initialized; }

    // The number of runs of the batch the parameter file asks the engine for, when it asks
    // for one ("batch.repeats" above 1); nothing for a single search.
    std::optional<std::uint32_t> engineBatchRuns() const;

    // Runs the search to its end and answers the best order found; nothing when the engine
    // is not ready.
    std::optional<std::vector<std::int32_t>> search();

    // Makes the runs of the engine's own batch one after another, telling `observer` of
    // each; meanwhile bestOrder, seed and evaluations answer for the run under way.
    void searchBatch(const evo::BatchObserverP& observer);

    // The best order the search has found; nothing before it has evaluated anything.
    std::optional<std::vector<std::int32_t>> bestOrder() const;

    // The errors the engine reported so far, in order: why it could not start, or what
    // failed during the run (a milestone that could not be written).
    std::vector<std::string> errors() const;

    // The warnings the engine reported so far, in order.
    std::vector<std::string> warnings() const;

    // The seed the run's random numbers started from: the same settings with this seed
    // repeat the run.
    std::uint32_t seed() const;

    // The evaluations the run made.
    std::uint64_t evaluations() const;

    // Why the run stopped, in the engine's words ("time limit reached", "optimal: every
    // order tried"); empty before it stopped.
    std::string stopReason() const;

    // The seconds the search took.
    double seconds() const { return searchSeconds; }

private:
    std::vector<std::string> notices(evo::Logger::Notice::Kind kind) const;

    evo::StateP state;
    bool initialized = false;
    double searchSeconds = 0.0;
};

}  // namespace parquo
