/*
 * Steps one deme per generation. After OrderSearch's preparation, a deme still trying its few
 * orders exhaustively runs no walk. Otherwise each individual owns the walk at its position,
 * restarted when its best order no longer matches the individual, and then moves walkSteps times.
 */
#include "evo/ordersearch/LocalSearch.h"

#include "evo/population/Deme.h"
#include "evo/population/Individual.h"

namespace evo {
namespace Permutation {

LocalSearch::LocalSearch() : OrderSearch("LocalSearch") {}

void LocalSearch::declareParameters(ServicesP state)
{
    WalkSettings defaults;
    defaults.history = 1000;
    defaults.kickAfter = 20000;
    // Defaults are a late acceptance history of 1000 and kicks after 20000 evaluations, with 1000
    // steps.
    declareWalkParameters(state, defaults, 1000, WalkKeys::WithKicksAndStart);
}

bool LocalSearch::initialize(ServicesP state)
{
    OrderSearch::initialize(state);
    readWalkParameters(state, WalkKeys::WithKicksAndStart);
    return true;
}

bool LocalSearch::stepDeme(ServicesP state, DemeP deme)
{
    prepare(state, deme);
    if (tryingEveryOrder(state, deme))
        return true;
    std::vector<OrderWalk>& demeWalks = walksOf(deme);
    for (const IndividualP& individual : *deme) {
        OrderWalk& walk = demeWalks[individual->position];
        // A mismatch means the individual changed outside the walk, so its walk starts again from
        // it.
        if (!walk.started() || walk.best() != orderOf(individual))
            startWalk(state, individual, walk);
        advance(state, individual, walk, walkSteps);
    }
    return true;
}

}  // namespace Permutation
}  // namespace evo
