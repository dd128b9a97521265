/*
 * Declares, checks and runs migration between demes. initialize reads the frequency and number,
 * warns or refuses, and makes the two pickers that apply uses. On generations that are multiples
 * of the frequency, apply first clones emigrants from every deme. It then sends the last deme's
 * batch on to the next island through the communicator. Finally, each deme's arrivals from the
 * deme before it take the places of random individuals that are not that deme's best.
 */
#include "evo/population/Migration.h"

#include "evo/core/Communicator.h"
#include "evo/core/FormatReal.h"
#include "evo/core/InitError.h"
#include "evo/core/Services.h"
#include "evo/population/Deme.h"
#include "evo/population/PackedIndividuals.h"
#include "evo/population/Population.h"

#include <vector>

namespace evo {

void Migration::declareParameters(ServicesP state)
{
    const RegistryP registry = state->registry();
    registry->declare("migration.freq", std::uint32_t{0}, ParamKind::UnsignedInt,
                      "individuals are exchanged each 'freq' generations (default: none)");
    registry->declare("migration.number", std::uint32_t{1}, ParamKind::UnsignedInt,
                      "number of individuals to be sent to another deme (default: 1)");
}

bool Migration::initialize(ServicesP state)
{
    const RegistryP registry = state->registry();
    const LoggerP logger = state->logger();
    const Population& population = *state->population();
    // Demes over all islands: for example, 2 demes on each of 3 islands make a ring of 6.
    const std::size_t ringSize = population.size() * state->communicator()->size();
    frequency = registry->read<std::uint32_t>("migration.freq");
    if (frequency == 0 && ringSize > 1)
        logger->warning("Warning: migration operator is not configured (migration will not occur between demes).");
    if (frequency == 0)
        return true;

    number = registry->read<std::uint32_t>("migration.number");
    // Every deme has the population's size, so deme 0 stands for all; a size of 5 allows at most 4
    // emigrants.
    if (number >= population[0]->nominalSize) {
        refuseConfiguration(*logger, "Error: number of emmigrants greater than deme size!");
    }
    if (ringSize == 1) {
        logger->warning("Warning: migration operator not applicable with a single deme population!");
        // A zero frequency makes apply return at once.
        frequency = 0;
    }
    bestPicker = std::make_shared<SelBestOp>();
    randomPicker = std::make_shared<SelRandomOp>();
    bestPicker->initialize(state);
    randomPicker->initialize(state);
    return true;
}

bool Migration::apply(ServicesP state)
{
    // With a frequency of 5, generations 5, 10 and so on exchange individuals, and so does
    // generation 0.
    if (frequency == 0 || state->generation() % frequency != 0)
        return true;
    const Population& population = *state->population();
    const std::size_t demeCount = population.size();

    // 1. Each deme's emigrants: copies of its best and of number - 1 drawn at random.
    std::vector<std::vector<IndividualP>> emigrants(demeCount);
    // Every deme's emigrants are chosen before any deme receives, so no arrival is sent on in the
    // same exchange.
    for (std::size_t i = 0; i < demeCount; ++i) {
        const std::vector<IndividualP>& members = population[i]->individuals();
        emigrants[i].push_back(bestPicker->pick(members));
        for (std::uint32_t k = 1; k < number; ++k)
            emigrants[i].push_back(randomPicker->pick(members));
        // Random picks can repeat an individual or pick the best again; each pick becomes its own
        // copy, shared with no deme.
        for (IndividualP& emigrant : emigrants[i])
            emigrant = emigrant->clone();
    }

    // 2. Deme l receives from deme l - 1, around the ring; deme 0 from the last deme of the
    // previous island, which is its own last deme when it is alone.
    Communicator& islands = *state->communicator();
    // With a single island, deme 0 receives the last deme's own emigrants, which closes the ring
    // locally.
    std::vector<IndividualP> fromPreviousIsland = emigrants.back();
    if (islands.size() > 1)
        fromPreviousIsland = unpackIndividuals(islands.passAround(packIndividuals(emigrants.back())), state);

    // 3. Arrivals take the places of random individuals, never of the receiving deme's best.
    const LoggerP logger = state->logger();
    for (std::size_t l = 0; l < demeCount; ++l) {
        Deme& deme = *population[l];
        const std::vector<IndividualP>& arrivals = l == 0 ? fromPreviousIsland : emigrants[l - 1];
        // Found before any arrival is placed; it is compared by pointer, so only this object is
        // protected.
        const IndividualP ownBest = bestPicker->pick(deme.individuals());
        if (logger->accepts(4))
            logger->log(4, "Received inds fitness: " + formatReal(arrivals.front()->fitness->value()));
        // NOTE: a deme of one individual has no place but its best's to give.
        if (deme.size() < 2)
            continue;
        // The arrivals are placed from last to first. The front one, the sender's best, goes in
        // last, so no other arrival of this batch can replace it.
        for (auto arrival = arrivals.rbegin(); arrival != arrivals.rend(); ++arrival) {
            IndividualP victim = randomPicker->pick(deme.individuals());
            // This ends because the deme holds at least two individuals.
            while (victim == ownBest)
                victim = randomPicker->pick(deme.individuals());
            // put gives the arrival the victim's position, keeping positions and indices in step.
            deme.put(victim->position, *arrival);
        }
    }
    return true;
}

}  // namespace evo
