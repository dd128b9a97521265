/*
 * Runs a steady-state tournament scheme: each call holds as many tournaments as the deme has
 * individuals. Each tournament rewrites its worst member's object in place, so later tournaments
 * in the same call can already draw the new individual. initialize must run first to set the size
 * and the pickers.
 */
#include "evo/algorithms/SteadyStateTournament.h"

#include "evo/core/InitError.h"
#include "evo/core/Services.h"
#include "evo/population/Deme.h"

#include <string>

namespace evo {

SteadyStateTournament::SteadyStateTournament()
    : Algorithm("SteadyStateTournament"),
      randomPicker(std::make_shared<SelRandomOp>()),
      worstPicker(std::make_shared<SelWorstOp>())
{
}

void SteadyStateTournament::declareParameters(ServicesP state)
{
    declareParameter(state, "tsize", std::uint32_t{3}, ParamKind::UnsignedInt,
                     "tournament size (individuals selected randomly, worst one eliminated)");
}

bool SteadyStateTournament::initialize(ServicesP state)
{
    randomPicker->initialize(state);
    worstPicker->initialize(state);
    tournamentSize = std::get<std::uint32_t>(*parameter(state, "tsize"));
    // Three are needed because one member is removed from the tournament and the remaining
    // tournament[0] and tournament[1] are the parents.
    if (tournamentSize <= 2)
        refuseConfiguration(*state->logger(), "Error: SteadyStateTournament algorithm requires minimum tournament size of 3!");
    // NOTE: a tournament holds every individual it draws, so a size beyond the deme's would
    // only fill memory.
    const auto demeSize = state->registry()->read<std::uint32_t>("population.size");
    if (tournamentSize > demeSize)
        refuseConfiguration(*state->logger(), "Error: 'SteadyStateTournament.tsize' is " + std::to_string(tournamentSize)
                                                  + ", more than the " + std::to_string(demeSize)
                                                  + " individuals of a deme ('population.size')!");
    return true;
}

bool SteadyStateTournament::stepDeme(ServicesP state, DemeP deme)
{
    const LoggerP logger = state->logger();
    // The reference stays valid through the rounds: no position is replaced, only the worst
    // individual's contents are rewritten.
    const std::vector<IndividualP>& pool = deme->individuals();
    for (std::size_t round = 0; round < pool.size(); ++round) {
        // 1. Draw the tournament.
        if (logger->accepts(5))
            logger->log(5, "Individuals in tournament: ");
        // A member vector reused across rounds; clear keeps its capacity.
        tournament.clear();
        for (std::uint32_t k = 0; k < tournamentSize; ++k) {
            tournament.push_back(randomPicker->pick(pool));
            // Guarded so that toText is called only when level 5 is logged.
            if (logger->accepts(5))
                logger->log(5, std::to_string(k) + ": " + tournament.back()->toText());
        }

        // 2. The worst member, the first drawn of equally bad ones, is replaced in place.
        const IndividualP worst = worstPicker->pick(tournament);
        if (logger->accepts(5))
            logger->log(5, "The worst from the tournament: " + worst->toText());
        dropFrom(worst, tournament);

        // 3. By a mutated child of the next two drawn, always evaluated anew.
        combine(tournament[0], tournament[1], worst);
        // The order matters: crossover writes the child first, mutation alters that result, and
        // only then is the fitness computed.
        mutateOne(worst);
        evaluateIndividual(worst);
        if (logger->accepts(5))
            logger->log(5, "New individual: " + worst->toText());
    }
    return true;
}

}  // namespace evo
