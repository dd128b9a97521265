/*
 * Builds one engine state per run and drives it through three steps: the constructor configures
 * and initialises it, then search or searchBatch runs it, then the accessors read results from the
 * engine's hall of fame, logger, randomizer and population statistics. The order is fixed:
 * construct, run, query. If initialisation failed, search answers nothing and errors() holds the
 * reasons.
 */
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
    // Order matters: user operators and file content first, then overrides, then dropped keys.
    // Restoring comes last, so a dropped key reads its declared value even if an override set it.
    for (const evo::OperatorP& op : settings.operators)
        state->addUserOperator(op);
    if (settings.parameterContent)
        state->useParameterFileContent(*settings.parameterContent);
    for (const auto& [key, text] : settings.overrides)
        state->overrideParameter(key, text);
    for (const std::string& key : settings.dropped)
        state->restoreParameter(key);
    state->setRunNumber(settings.runNumber);
    std::string program = settings.programName;
    std::string parameters = settings.parameterFile;
    // Mimics argv with the program name followed by the parameter file; the local strings outlive
    // the initialize call that reads them.
    char* arguments[] = {program.data(), parameters.data()};
    initialized = state->initialize(2, arguments);
}

std::optional<std::uint32_t> SearchRun::engineBatchRuns() const
{
    if (!state->runsBatch())
        return std::nullopt;
    return state->registry()->read<std::uint32_t>("batch.repeats");
}

std::optional<std::vector<std::int32_t>> SearchRun::search()
{
    if (!initialized)
        return std::nullopt;
    // The time is recorded even when run fails, so seconds() answers for a failed search too.
    const auto start = std::chrono::steady_clock::now();
    const bool ran = state->run();
    searchSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    if (!ran)
        return std::nullopt;
    return bestOrder();
}

void SearchRun::searchBatch(const evo::BatchObserverP& observer)
{
    state->setBatchObserver(observer);
    // The result of run is not checked; each run's outcome reaches the caller only through the
    // observer.
    state->run();
}

std::optional<std::vector<std::int32_t>> SearchRun::bestOrder() const
{
    if (state->hallOfFame()->isEmpty())
        return std::nullopt;
    // Takes the first of the hall of fame's best. Its first genotype must be a Permutation, since
    // the static_cast is unchecked.
    const evo::IndividualP best = state->hallOfFame()->best().front();
    return static_cast<const evo::Permutation::Permutation&>(*(*best)[0]).indices;
}

std::vector<std::string> SearchRun::errors() const
{
    return notices(evo::Logger::Notice::Kind::Error);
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

std::string SearchRun::stopReason() const
{
    return state->stopReason();
}

std::vector<std::string> SearchRun::notices(evo::Logger::Notice::Kind kind) const
{
    std::vector<std::string> texts;
    // Keeps the logger's order, so errors and warnings come out as they were reported.
    for (const evo::Logger::Notice& notice : state->logger()->notices()) {
        if (notice.kind == kind)
            texts.push_back(notice.text);
    }
    return texts;
}

}  // namespace parquo
