/*
 * Chooses genotypes and operators for crossover and mutation alike. initializeDispatch reads the
 * mode and the protected genotypes, links and initialises each genotype's operators, and turns
 * their probabilities into cumulative tables. chooseFor then draws one operator per call from
 * those tables, so it must follow initializeDispatch. The template is built here for CrossoverOp
 * and MutationOp only.
 */
#include "evo/variation/Dispatcher.h"

#include "evo/core/FormatReal.h"
#include "evo/core/InitError.h"
#include "evo/core/Logger.h"
#include "evo/core/Registry.h"
#include "evo/core/Services.h"
#include "evo/genotype/CrossoverOp.h"
#include "evo/genotype/Genotype.h"
#include "evo/genotype/MutationOp.h"

#include <cassert>
#include <locale>
#include <sstream>

namespace evo {

namespace {

// Anything but "all" gives random mode, and a value other than "random" also draws a warning.
DispatchMode readDispatchMode(const Registry& registry, Logger& logger, const std::string& key)
{
    const std::string text = registry.read<std::string>(key);
    if (text == "all")
        return DispatchMode::All;
    if (text != "random")
        logger.warning("Warning: invalid parameter value (key: " + key + ")");
    return DispatchMode::Random;
}

// Indexes are read until the first token that is not an unsigned number. A repeated index only
// sets its flag again.
std::vector<bool> readProtectedGenotypes(const Registry& registry, Logger& logger, const std::string& key,
                                         std::size_t genotypeCount)
{
    std::vector<bool> flags(genotypeCount, false);
    std::istringstream text(registry.read<std::string>(key));
    // The classic locale keeps a global locale from changing how digits are parsed.
    text.imbue(std::locale::classic());
    std::uint32_t index = 0;
    while (text >> index) {
        if (index >= genotypeCount)
            refuseConfiguration(logger, "Error: invalid genotype index (key: " + key + ")!");
        flags[index] = true;
    }
    return flags;
}

// Links and initialises the operators of one genotype and answers their cumulative
// probabilities, in list order, ending at exactly 1. When every probability is 0 the
// first entry is -1: the operator is then chosen uniformly.
template <class OpP>
std::vector<double> cumulativeProbabilities(const std::vector<OpP>& operators, const ServicesP& services,
                                            Logger& logger, const char* kind)
{
    std::vector<double> table;
    double sum = 0.0;
    for (const OpP& op : operators) {
        // Each operator is linked and initialised before its probability is added, in list order.
        op->owner = services;
        op->initialize(services);
        sum += op->probability;
        table.push_back(sum);
    }
    if (sum == 0.0) {
        // The -1 marker tells chooseFor to draw uniformly.
        table.front() = -1.0;
    } else if (sum != 1.0) {
        logger.warning("Warning: " + operators.front()->genotype->name() + " " + kind
                       + " operators: cumulative probability not equal to 1 (sum = " + formatReal(sum) + ")");
        // Dividing by the sum makes the last entry exactly 1. Example: 0.2 and 0.6 sum to 0.8 and
        // become 0.25 and 1.0.
        for (double& entry : table)
            entry /= sum;
    }
    return table;
}

}  // namespace

template <class Op>
void Dispatcher<Op>::initializeDispatch(const ServicesP& state, const std::string& modeKey,
                                        const std::string& protectedKey, const char* kind)
{
    services = state;
    // Clearing lets a repeated initialisation rebuild the tables instead of appending to them.
    probabilityTables.clear();
    const Registry& registry = *state->registry();
    Logger& logger = *state->logger();

    mode = readDispatchMode(registry, logger, modeKey);
    protectedGenotypes = readProtectedGenotypes(registry, logger, protectedKey, operatorLists.size());

    for (std::size_t g = 0; g < operatorLists.size(); ++g) {
        const std::vector<OpP>& operators = operatorLists[g];
        if (operators.empty()) {
            // A genotype without operators is protected and gets an empty table, so table indexes
            // still match genotype indexes. chooseFor must never be asked for it.
            protectedGenotypes[g] = true;
            probabilityTables.emplace_back();
            continue;
        }
        probabilityTables.push_back(cumulativeProbabilities(operators, state, logger, kind));
    }
}

template <class Op>
const typename Dispatcher<Op>::OpP& Dispatcher<Op>::chooseFor(std::size_t index, Randomizer& random) const
{
    const std::vector<double>& table = probabilityTables[index];
    assert(!table.empty());
    if (table.front() < 0.0) {
        // In uniform mode each operator has an equal chance, whatever its probability.
        const std::int32_t drawn = random.uniformIndex(static_cast<std::int32_t>(table.size()));
        return operatorLists[index][static_cast<std::size_t>(drawn)];
    }
    const double r = random.uniformReal();
    // The last entry is exactly 1 for every finite sum of probabilities, so the scan ends
    // by it; the bound only keeps a sum that overflowed from running off the table.
    std::size_t chosen = 0;
    // Example: with the table 0.25 and 1.0, r = 0.4 passes entry 0 and selects operator 1.
    while (chosen + 1 < table.size() && !(r <= table[chosen]))
        ++chosen;
    return operatorLists[index][chosen];
}

// The member templates are defined in this file, so only these two instantiations exist for other
// files to link against.
template class Dispatcher<CrossoverOp>;
template class Dispatcher<MutationOp>;

}  // namespace evo
