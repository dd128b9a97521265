/*
 * Starts the demes afresh once the search stagnates. The stagnation clock counts from the later of
 * the hall of fame's last change and the last restart. When it reaches the threshold, each deme
 * keeps the one individual SelBestOp picks and rebuilds and re-evaluates all the others.
 * initialize must run before apply: it reads the threshold, clears the restart generation and
 * readies the picker.
 */
#include "evo/population/Restart.h"

#include "evo/core/Services.h"
#include "evo/population/Deme.h"
#include "evo/population/HallOfFame.h"
#include "evo/population/Individual.h"
#include "evo/population/Population.h"

#include <algorithm>
#include <string>

namespace evo {

void Restart::declareParameters(ServicesP state)
{
    state->registry()->declare("restart.stagnation", std::uint32_t{0}, ParamKind::UnsignedInt,
                               "generations without a new best after which every deme keeps its best individual "
                               "and draws the others anew (default: 0, never)");
}

bool Restart::initialize(ServicesP state)
{
    stagnation = state->registry()->read<std::uint32_t>("restart.stagnation");
    lastRestart = 0;
    bestPicker->initialize(state);
    return stagnation != 0;
}

bool Restart::apply(ServicesP state)
{
    // A threshold of 0 turns the operator off, and a run that is already terminating is left
    // alone.
    if (stagnation == 0 || state->context()->terminate)
        return true;
    const std::uint64_t generation = state->generation();
    // Taking the later generation restarts the count after each restart. With stagnation 10, a
    // last change at 5 and a restart at 15, the next restart comes at 25 unless the hall of fame
    // changes first.
    const std::uint64_t since = std::max(state->hallOfFame()->lastChangeGeneration(), lastRestart);
    if (generation - since < stagnation)
        return true;
    lastRestart = generation;
    const LoggerP logger = state->logger();
    if (logger->accepts(2))
        logger->log(2, "Restart after " + std::to_string(stagnation) + " generations without improvement");
    for (const DemeP& deme : *state->population()) {
        // The best is picked before anything is rebuilt. The comparison below is by pointer, so
        // only this one individual survives, even if others are just as good.
        const IndividualP best = bestPicker->pick(deme->individuals());
        for (const IndividualP& individual : *deme) {
            if (individual == best)
                continue;
            // The individual is drawn anew in place and evaluated at once, so the deme never holds
            // an unevaluated individual after apply.
            individual->build(state);
            state->evaluateIndividual(individual);
        }
    }
    return true;
}

}  // namespace evo
