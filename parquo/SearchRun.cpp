#include "parquo/SearchRun.h"

#include "evo/engine/State.h"
#include "evo/permutation/Permutation.h"
#include "evo/population/HallOfFame.h"
#include "evo/population/Individual.h"

namespace parquo {

namespace {

// Initialises `state` as a run of `programName` on `parameterFile`; false when it cannot start.
bool initializeFrom(evo::State& state, const std::string& programName, const std::string& parameterFile)
{
    std::string program = programName;
    std::string parameters = parameterFile;
    char* arguments[] = {program.data(), parameters.data()};
    return state.initialize(2, arguments);
}

}  // namespace

std::optional<std::vector<std::int32_t>> searchBestOrder(const ParquoEvalOpP& evalOp, const std::string& programName,
                                                         const std::string& parameterFile,
                                                         const evo::OperatorP& reporter)
{
    const auto state = std::make_shared<evo::State>();
    state->setEvaluator(evalOp);
    if (reporter)
        state->addUserOperator(reporter);
    // NOTE: a run that could not start has no best order to take.
    if (!initializeFrom(*state, programName, parameterFile) || !state->run() || state->hallOfFame()->isEmpty())
        return std::nullopt;
    const evo::IndividualP best = state->hallOfFame()->best().front();
    return static_cast<const evo::Permutation::Permutation&>(*(*best)[0]).indices;
}

ParquoEvalOpP loadConfiguredProblem(const std::string& programName, const std::string& parameterFile)
{
    const auto evalOp = std::make_shared<ParquoEvalOp>();
    const auto state = std::make_shared<evo::State>();
    state->setEvaluator(evalOp);
    if (!initializeFrom(*state, programName, parameterFile))
        return nullptr;
    return evalOp;
}

}  // namespace parquo
