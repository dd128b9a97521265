#pragma once

#include "evo/core/Forward.h"
#include "evo/ordersearch/OrderEvaluation.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

namespace evo {
namespace Permutation {

// How an OrderWalk moves and accepts.
struct WalkSettings {
    // The chance that a move is an insertion rather than a swap.
    double insertProbability = 0.5;
    // Late acceptance: a move is accepted when not worse than the current order or than
    // the current order `history` moves ago; 0 accepts only moves not worse than the current.
    std::uint32_t history = 0;
    // Kicks: after `kickAfter` evaluations without a better current order, the walk goes
    // on from the best order so far changed by `kickMoves` random moves; 0 moves, no kicks.
    std::uint32_t kickMoves = 0;
    std::uint32_t kickAfter = 1;
};

// One local search over orders, the best order it met and where it stands. A move either
// takes the item at position i out and inserts it at position j (insertion) or exchanges
// the items at i and j (swap), i and j drawn uniformly and different; a move that only
// exchanges interchangeable items (a swap of one class, an insertion past one neighbour of
// its class) changes nothing and is drawn again. The move is evaluated from the first
// position it changes, against the acceptance limit, and undone when worse than it:
//   - hill climbing (history 0): the limit is the current order's fitness;
//   - late acceptance hill climbing (Burke and Bykov 2008, 2017): the worse of the current
//     fitness and the current fitness `history` moves ago;
//   - iterated local search (Lourenco, Martin and Stuetzle 2003): either of these, kicked
//     from the best order after a stretch without improvement.
class OrderWalk {
public:
    // Starts the walk at `order`, whose fitness is `fitness`.
    void start(const std::vector<std::int32_t>& order, double fitness, const WalkSettings& settings);

    // Whether start was called.
    bool started() const { return isStarted; }

    // Makes `moves` moves, fewer when `stop` answers true (asked before every move), and
    // returns the number of evaluations made. `direction` gives the fitness's direction.
    // Unless `holdsReference`, the walk first makes its current order the reference of
    // `evaluation`; when it returns, its current order is the reference.
    std::uint64_t run(OrderEvaluation& evaluation, Randomizer& random, const Fitness& direction, std::uint64_t moves,
                      bool holdsReference, const std::function<bool()>& stop);

    // The best order met since start, and its fitness.
    const std::vector<std::int32_t>& best() const { return bestOrder; }
    double bestFitness() const { return bestValue; }

private:
    struct Move {
        std::size_t from;
        std::size_t to;
        bool insertion;
    };

    // A random move that changes the current order; false when no move does.
    bool draw(OrderEvaluation& evaluation, Randomizer& random, Move& move) const;
    void apply(const Move& move);
    void undo(const Move& move);

    WalkSettings settings;
    bool isStarted = false;
    bool movable = false;
    std::vector<std::int32_t> currentOrder;
    double currentValue = 0.0;
    std::vector<std::int32_t> bestOrder;
    double bestValue = 0.0;
    std::vector<double> late;
    std::uint64_t step = 0;
    std::uint64_t sinceImprovement = 0;
};

}  // namespace Permutation
}  // namespace evo
