#pragma once

#include "evo/ordersearch/OrderSearch.h"
#include "evo/population/SelectionOperators.h"

#include <cstdint>
#include <memory>
#include <set>

namespace evo {
namespace Permutation {

// A memetic algorithm (Moscato 1989): the steady-state tournament, each child improved by
// a short local search before it takes its place. In its first generation a deme takes the
// evaluator's starting orders as its first members, each in place of a member not better
// than it. A generation of a deme of n individuals is n rounds:
//   1. draw tsize individuals at random, with replacement;
//   2. the worst of them (the first drawn of equally bad ones) is replaced in place by a
//      child of the next two drawn, crossed and mutated as the steady-state tournament does;
//   3. the child walks "steps" moves (OrderWalk, accepting moves not worse than its current
//      order or by late acceptance) and keeps the best order met.
// A problem with few orders has them all tried first (OrderSearch).
//
// Parameters (keys under "MemeticTournament"):
//   tsize       (3)    tournament size, at least 3
//   steps       (100)  local search moves that improve each child, at least 1
//   insertprob  (0.5)  chance of an insertion move rather than a swap
//   history     (0)    late acceptance history length; 0 accepts moves not worse
class MemeticTournament : public OrderSearch {
public:
    MemeticTournament();

    bool stepDeme(ServicesP state, DemeP deme) override;

    // Reads the parameters; logs and throws InitError for a value out of range.
    bool initialize(ServicesP state) override;

    void declareParameters(ServicesP state) override;

private:
    // Puts the evaluator's starting orders in place of the first members not better than them.
    void seed(const ServicesP& state, const DemeP& deme);

    std::uint32_t tournamentSize = 3;
    std::shared_ptr<SelRandomOp> randomPicker;
    std::shared_ptr<SelWorstOp> worstPicker;
    std::vector<IndividualP> tournament;
    OrderWalk walk;
    std::set<const Deme*> seeded;
};

}  // namespace Permutation
}  // namespace evo
