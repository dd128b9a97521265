/*
 * Runs memetic steady-state tournaments over a deme. On its first step, seed offers the
 * evaluator's starting orders to the first members, each replacing one not better than it. Each
 * round draws a tournament, overwrites the worst member with a mutated child of two others, and
 * improves that child with a short walk. The single walk member is reused from child to child.
 */
#include "evo/ordersearch/MemeticTournament.h"

#include "evo/core/InitError.h"
#include "evo/core/Services.h"
#include "evo/core/StopCheck.h"
#include "evo/population/Deme.h"
#include "evo/population/Individual.h"

#include <algorithm>

namespace evo {
namespace Permutation {

MemeticTournament::MemeticTournament()
    : OrderSearch("MemeticTournament"),
      randomPicker(std::make_shared<SelRandomOp>()),
      worstPicker(std::make_shared<SelWorstOp>())
{
}

void MemeticTournament::declareParameters(ServicesP state)
{
    declareParameter(state, "tsize", std::uint32_t{3}, ParamKind::UnsignedInt,
                     "tournament size (individuals selected randomly, worst one replaced by an improved child)");
    declareWalkParameters(state, WalkSettings{}, 100, WalkKeys::Basic);
}

bool MemeticTournament::initialize(ServicesP state)
{
    OrderSearch::initialize(state);
    readWalkParameters(state, WalkKeys::Basic);
    randomPicker->initialize(state);
    worstPicker->initialize(state);
    seeded.clear();
    tournamentSize = std::get<std::uint32_t>(*parameter(state, "tsize"));
    // refuseConfiguration is expected to throw, as the header's InitError note says.
    if (tournamentSize < 3)
        refuseConfiguration(*state->logger(), "Error: MemeticTournament algorithm requires minimum tournament size of 3!");
    return true;
}

void MemeticTournament::seed(const ServicesP& state, const DemeP& deme)
{
    // insert fails for a deme already seen, so seeding happens once per deme until initialize
    // clears the set.
    if (!seeded.insert(deme.get()).second)
        return;
    const std::vector<std::vector<std::int32_t>> starts = evaluation->startingOrders(*state->randomizer());
    // Extra starts are dropped; with 5 starts and a deme of 3, only 3 are placed.
    const std::size_t places = std::min(starts.size(), deme->size());
    StopCheck stop(*state);
    for (std::size_t k = 0; k < places && !stop.due(); ++k) {
        const IndividualP& member = (*deme)[k];
        const double current = fitnessOf(state, member);
        const double value = evaluateFully(starts[k]);
        count(state, 1);
        // Ties replace the member: a start as good as the current order takes its place.
        if (!direction->isBetter(current, value))
            hold(member, starts[k], value);
    }
}

bool MemeticTournament::stepDeme(ServicesP state, DemeP deme)
{
    prepare(state, deme);
    if (tryingEveryOrder(state, deme))
        return true;
    seed(state, deme);
    const std::vector<IndividualP>& pool = deme->individuals();
    // There are n rounds for n individuals, with a stop check before each.
    for (std::size_t round = 0; round < pool.size() && !state->stopDue(); ++round) {
        // 1. Draw the tournament.
        tournament.clear();
        // Draws are independent, so one individual may appear more than once.
        for (std::uint32_t k = 0; k < tournamentSize; ++k)
            tournament.push_back(randomPicker->pick(pool));

        // 2. The worst member is replaced in place by a mutated child of the next two drawn.
        const IndividualP worst = worstPicker->pick(tournament);
        dropFrom(worst, tournament);
        // Per the header, once the worst is dropped, tournament[0] and [1] are the next two drawn.
        combine(tournament[0], tournament[1], worst);
        mutateOne(worst);

        // 3. The child improved by a short walk.
        const double value = startWalkAt(walk, orderOf(worst));
        count(state, 1);
        hold(worst, orderOf(worst), value);
        advance(state, worst, walk, walkSteps);
    }
    return true;
}

}  // namespace Permutation
}  // namespace evo
