#pragma once

#include "evo/ordersearch/OrderSearch.h"

namespace evo {
namespace Permutation {

// Local search over orders: every individual of a deme runs a walk of its own (OrderWalk)
// and holds the best order the walk found. A walk starts from the individual's order or,
// with the sorted start, from the best of the evaluator's starting orders; a generation
// makes "steps" moves of every walk. Its variants are chosen by parameter:
//   - hill climbing, accepting moves not worse than the current order: history 0;
//   - late acceptance hill climbing (Burke and Bykov 2008, 2017): history L > 0;
//   - iterated local search (Lourenco, Martin and Stuetzle 2003): kickmoves m > 0 random
//     moves from the best order after kickafter s evaluations without a better current.
// An individual that something else changed (a restart, migration) starts a new walk. A
// problem with few orders has them all tried first (OrderSearch).
//
// Parameters (keys under "LocalSearch"):
//   insertprob  (0.5)     chance of an insertion move rather than a swap
//   history     (1000)    late acceptance history length; 0 for hill climbing
//   kickmoves   (0)       random moves of a kick; 0 for no kicks
//   kickafter   (20000)   evaluations without a better current order before a kick
//   steps       (1000)    moves of every walk in one generation
//   start       (sorted)  "sorted" or "random"
class LocalSearch : public OrderSearch {
public:
    LocalSearch();

    bool stepDeme(ServicesP state, DemeP deme) override;

    // Reads the parameters; logs and throws InitError for a value out of range.
    bool initialize(ServicesP state) override;

    void declareParameters(ServicesP state) override;
};

}  // namespace Permutation
}  // namespace evo
