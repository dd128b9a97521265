#include "parquo/search/SearchRun.h"

#include "evo/core/Registry.h"
#include "evo/permutation/Permutation.h"
#include "evo/population/HallOfFame.h"
#include "evo/population/Individual.h"
#include "evo/population/Population.h"
#include "evo/population/StatCalc.h"

#include <chrono>

namespace parquo {

SearchRun::SearchRun(const ParquoEvalOpP& evalOp, const RunSettings& settings)
    : state(std::make_shared<evo::State>())
{
    state->setEvaluator(evalOp);
    for (const evo::OperatorP& op : settings.operators)
        state->addUserOperator(op);
    if (settings.parameterContent)
        state->useParameterFileContent(*settings.parameterContent);
    for (const auto& [key, text] : settings.overrides)
        state->overrideParameter(key, text);
    state->setRunNumber(settings.runNumber);
    std::string program = settings.programName;
    std::string parameters = settings.parameterFile;
    char* arguments[] = {program.data(), parameters.data()};
    initialized = state->initialize(2, arguments);
    // NOTE: in batch mode the engine leaves the components, the problem among them, to
    // each run of its batch, and the batch would end with the best order of its last run.
    if (initialized && state->runsBatch()) {
        const std::string repeats = std::to_string(state->registry()->read<std::uint32_t>("batch.repeats"));
        refusal = "Error: 'batch.repeats' is " + repeats + ", which makes the engine run a batch of its own and keep "
                  "one best order for all its runs; leave it out and ask the program for " + repeats + " runs";
        initialized = false;
    }
}

std::optional<std::vector<std::int32_t>> SearchRun::search()
{
    if (!initialized)
        return std::nullopt;
    const auto start = std::chrono::steady_clock::now();
    const bool ran = state->run();
    searchSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    if (!ran || state->hallOfFame()->isEmpty())
        return std::nullopt;
    const evo::IndividualP best = state->hallOfFame()->best().front();
    return static_cast<const evo::Permutation::Permutation&>(*(*best)[0]).indices;
}

std::vector<std::string> SearchRun::errors() const
{
    std::vector<std::string> found = notices(evo::Logger::Notice::Kind::Error);
    if (refusal)
        found.push_back(*refusal);
    return found;
}

std::vector<std::string> SearchRun::warnings() const
{
    return notices(evo::Logger::Notice::Kind::Warning);
}

std::uint32_t SearchRun::seed() const
{
    return state->randomizer()->seed();
}

std::uint64_t SearchRun::evaluations() const
{
    return state->population()->statistics()->evaluations();
}

std::vector<std::string> SearchRun::notices(evo::Logger::Notice::Kind kind) const
{
    std::vector<std::string> texts;
    for (const evo::Logger::Notice& notice : state->logger()->notices()) {
        if (notice.kind == kind)
            texts.push_back(notice.text);
    }
    return texts;
}

}  // namespace parquo
