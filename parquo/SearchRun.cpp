#include "parquo/SearchRun.h"

#include "evo/engine/State.h"
#include "evo/permutation/Permutation.h"
#include "evo/population/HallOfFame.h"
#include "evo/population/Individual.h"

namespace parquo {

std::optional<std::vector<std::int32_t>> searchBestOrder(const ParquoEvalOpP& evalOp, const std::string& programName,
                                                         const std::string& parameterFile,
                                                         const evo::OperatorP& reporter)
{
    const auto state = std::make_shared<evo::State>();
    state->setEvaluator(evalOp);
    if (reporter)
        state->addUserOperator(reporter);
    std::string program = programName;
    std::string parameters = parameterFile;
    char* arguments[] = {program.data(), parameters.data()};
    // NOTE: a run that could not start has no best order to take.
    if (!state->initialize(2, arguments) || !state->run() || state->hallOfFame()->isEmpty())
        return std::nullopt;
    const evo::IndividualP best = state->hallOfFame()->best().front();
    return static_cast<const evo::Permutation::Permutation&>(*(*best)[0]).indices;
}

}  // namespace parquo
