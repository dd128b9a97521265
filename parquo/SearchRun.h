#pragma once

#include "evo/core/Operator.h"
#include "parquo/ParquoEvalOp.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace parquo {

// One independent search of the problem that `parameterFile` names, as every batch makes
// them: a fresh engine state evaluated by `evalOp` (shared by the runs of a batch; each
// run reloads the problem), reporting each generation through `reporter` when one is
// given, initialised with `programName` and the parameter file and run to its end. The
// best order found, or nothing when the engine could not be initialised.
std::optional<std::vector<std::int32_t>> searchBestOrder(const ParquoEvalOpP& evalOp, const std::string& programName,
                                                         const std::string& parameterFile,
                                                         const evo::OperatorP& reporter = nullptr);

// The problem that `parameterFile` names, loaded by an engine state that is initialised
// only for that and never run (initialised with `programName` and the parameter file);
// empty when the engine cannot be initialised, which it reports on standard error.
ParquoEvalOpP loadConfiguredProblem(const std::string& programName, const std::string& parameterFile);

}  // namespace parquo
