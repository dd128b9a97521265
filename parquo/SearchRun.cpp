/*
 * Drives a single engine search and collects what the engine reported. The constructor gives a
 * fresh state the evaluation operator and the optional reporter, and supplies the parameter
 * content when one is given. It then initialises the state from a two-entry argument vector and
 * refuses any setup that makes the engine run a batch of its own. search() runs the state and
 * answers the piece order held by the hall of fame's best individual. errors() and warnings()
 * filter the logger's notices by kind, and errors() adds the refusal last.
 */
#include "parquo/SearchRun.h"

#include "evo/core/Registry.h"
#include "evo/permutation/Permutation.h"
#include "evo/population/HallOfFame.h"
#include "evo/population/Individual.h"

namespace parquo {

SearchRun::SearchRun(const ParquoEvalOpP& evalOp, const std::string& programName, const std::string& parameterFile,
                     const std::optional<std::string>& parameterContent, const evo::OperatorP& reporter)
    : state(std::make_shared<evo::State>())
{
    state->setEvaluator(evalOp);
    if (reporter)
        state->addUserOperator(reporter);
    // The content is set before initialize, so it is in place when initialisation runs.
    if (parameterContent)
        state->useParameterFileContent(*parameterContent);
    std::string program = programName;
    std::string parameters = parameterFile;
    // Mutable copies are made because the argument array needs char*, and they live until
    // initialize returns.
    char* arguments[] = {program.data(), parameters.data()};
    initialized = state->initialize(2, arguments);
    // NOTE: in batch mode the engine leaves the components, the problem among them, to
    // each run of its batch, and the batch would end with the best order of its last run.
    if (initialized && state->runsBatch()) {
        const std::string repeats = std::to_string(state->registry()->read<std::uint32_t>("batch.repeats"));
        refusal = "Error: 'batch.repeats' is " + repeats + ", which makes the engine run a batch of its own and keep "
                  "one best order for all its runs; leave it out and ask the program for " + repeats + " runs";
        // Clearing this makes ready() false and search() answer nothing, while errors() reports
        // the refusal.
        initialized = false;
    }
}

std::optional<std::vector<std::int32_t>> SearchRun::search()
{
    // A failed run or an empty hall of fame gives nothing rather than an order.
    if (!initialized || !state->run() || state->hallOfFame()->isEmpty())
        return std::nullopt;
    const evo::IndividualP best = state->hallOfFame()->best().front();
    // The cast relies on the best individual's first genotype being a permutation, whose indices
    // are the piece order.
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
