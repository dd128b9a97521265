#pragma once

#include "evo/core/Logger.h"
#include "evo/core/Operator.h"
#include "evo/engine/State.h"
#include "parquo/ParquoEvalOp.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace parquo {

// The most runs one batch may make.
constexpr std::uint32_t MaxRuns = 100000;

// One independent search of the problem that a parameter file names, as every batch makes
// them: a fresh engine state evaluated by an evaluation operator that the runs of a batch
// share (each run reloads the problem), reporting each generation through a user operator
// when one is given. Made, it is initialised and ready to search, or says why it is not;
// the window also makes one only to load the configured problem.
class SearchRun {
public:
    // Initialises the engine with `programName` and `parameterFile`, read afresh or, when
    // `parameterContent` is given, taken as that file's content. A parameter file that asks
    // the engine for a batch of its own ("batch.repeats" above 1) is refused: its runs would
    // give a single best order.
    SearchRun(const ParquoEvalOpP& evalOp, const std::string& programName, const std::string& parameterFile,
              const std::optional<std::string>& parameterContent = std::nullopt,
              const evo::OperatorP& reporter = nullptr);

    // Whether the engine is initialised; errors() says why when it is not.
    bool ready() const { return initialized; }

    // Runs the search to its end and answers the best order found; nothing when the engine
    // is not ready.
    std::optional<std::vector<std::int32_t>> search();

    // The errors the engine reported so far, in order: why it could not start, or what
    // failed during the run (a milestone that could not be written).
    std::vector<std::string> errors() const;

    // The warnings the engine reported so far, in order.
    std::vector<std::string> warnings() const;

private:
    std::vector<std::string> notices(evo::Logger::Notice::Kind kind) const;

    evo::StateP state;
    bool initialized = false;
    std::optional<std::string> refusal;
};

}  // namespace parquo
