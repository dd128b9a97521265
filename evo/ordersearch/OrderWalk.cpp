/*
 * Runs one local search over orders and records the best order it has met. start resets the state.
 * run draws random moves, applies them in place and evaluates each from its first changed position
 * against an acceptance limit, then accepts or undoes it. Late acceptance keeps a ring of past
 * current values indexed by the move count. A kick restarts the walk from a randomly changed best
 * order.
 */
#include "evo/ordersearch/OrderWalk.h"

#include "evo/core/Randomizer.h"
#include "evo/population/Fitness.h"

#include <algorithm>
#include <cassert>

namespace evo {
namespace Permutation {

void OrderWalk::start(const std::vector<std::int32_t>& order, double fitness, const WalkSettings& walkSettings)
{
    settings = walkSettings;
    isStarted = true;
    currentOrder = order;
    currentValue = fitness;
    bestOrder = order;
    bestValue = fitness;
    // One slot per history move, all set to the starting fitness; the ring is empty when history
    // is 0.
    late.assign(settings.history, fitness);
    step = 0;
    sinceImprovement = 0;
    // movable is worked out by run, so draw fails until run has been called.
    movable = false;
}

bool OrderWalk::draw(OrderEvaluation& evaluation, Randomizer& random, Move& move) const
{
    if (!movable)
        return false;
    const auto count = static_cast<std::int32_t>(currentOrder.size());
    for (;;) {
        // NOTE: both positions, then the kind, so that the draws keep their sequence.
        const auto from = static_cast<std::size_t>(random.uniformIndex(count));
        // Drawing from count - 1 and skipping `from` gives a uniform `to` different from `from`.
        // Example: with count 5 and from 2, a draw of 2 becomes 3.
        auto to = static_cast<std::size_t>(random.uniformIndex(count - 1));
        if (to >= from)
            ++to;
        const double kind = random.uniformReal();
        const bool insertion = settings.insertProbability > 0.0 && kind <= settings.insertProbability;
        const bool sameClass =
            evaluation.itemClass(currentOrder[from]) == evaluation.itemClass(currentOrder[to]);
        // Swapping two items of one class, or inserting one past an adjacent item of its class,
        // leaves the order's classes unchanged, so the move is drawn again.
        if (sameClass && (!insertion || from + 1 == to || to + 1 == from))
            continue;
        move = {from, to, insertion};
        return true;
    }
}

void OrderWalk::apply(const Move& move)
{
    const auto begin = currentOrder.begin();
    const auto from = static_cast<std::ptrdiff_t>(move.from);
    const auto to = static_cast<std::ptrdiff_t>(move.to);
    if (!move.insertion)
        std::swap(currentOrder[move.from], currentOrder[move.to]);
    else if (from < to)
        std::rotate(begin + from, begin + from + 1, begin + to + 1);
    else
        std::rotate(begin + to, begin + from, begin + from + 1);
}

void OrderWalk::undo(const Move& move)
{
    if (move.insertion)
        apply({move.to, move.from, true});
    else
        apply(move);
}

std::uint64_t OrderWalk::run(OrderEvaluation& evaluation, Randomizer& random, const Fitness& direction,
                             std::uint64_t moves, bool holdsReference, const std::function<bool()>& stop)
{
    assert(isStarted);
    std::uint64_t evaluations = 0;
    if (!holdsReference) {
        currentValue = evaluation.setReference(currentOrder);
        ++evaluations;
    }
    // A move must change the order: some two items must differ in class.
    if (!movable) {
        // The result is cached once true. With an empty order the lambda never runs, so front() is
        // not reached.
        movable = std::any_of(currentOrder.begin(), currentOrder.end(), [&](std::int32_t item) {
            return evaluation.itemClass(item) != evaluation.itemClass(currentOrder.front());
        });
    }
    // Gives the less good of the two values, and `b` on a tie.
    const auto worse = [&](double a, double b) { return direction.isBetter(b, a) ? a : b; };
    Move move{};
    for (std::uint64_t made = 0; made < moves; ++made) {
        if (stop())
            break;
        if (!draw(evaluation, random, move))
            break;
        apply(move);
        const std::size_t firstChanged = std::min(move.from, move.to);
        // This slot holds the current value from `history` moves ago. Without a history it aliases
        // currentValue, so the limit is the current fitness.
        double& lateValue = late.empty() ? currentValue : late[step % late.size()];
        const double limit = worse(currentValue, lateValue);
        const std::optional<double> fitness = evaluation.evaluate(currentOrder, firstChanged, limit);
        ++evaluations;
        ++step;
        // Ties with the limit are accepted. A rejected move is undone without accept, so the
        // reference still matches the restored order.
        if (fitness && !direction.isBetter(limit, *fitness)) {
            evaluation.accept(currentOrder, firstChanged);
            sinceImprovement = direction.isBetter(*fitness, currentValue) ? 0 : sinceImprovement + 1;
            currentValue = *fitness;
            if (direction.isBetter(currentValue, bestValue)) {
                bestValue = currentValue;
                bestOrder = currentOrder;
            }
        } else {
            undo(move);
            ++sinceImprovement;
        }
        if (!late.empty())
            lateValue = currentValue;

        if (settings.kickMoves > 0 && sinceImprovement >= settings.kickAfter) {
            currentOrder = bestOrder;
            // A kick makes at most kickMoves changes and stops early if no move can change the
            // order.
            for (std::uint32_t k = 0; k < settings.kickMoves && draw(evaluation, random, move); ++k)
                apply(move);
            // A full evaluation makes the kicked order the reference, and the history is refilled
            // with its value. The kick may be worse than the best order, so the best is updated
            // only when the kick improves on it.
            currentValue = evaluation.setReference(currentOrder);
            ++evaluations;
            std::fill(late.begin(), late.end(), currentValue);
            sinceImprovement = 0;
            if (direction.isBetter(currentValue, bestValue)) {
                bestValue = currentValue;
                bestOrder = currentOrder;
            }
        }
    }
    return evaluations;
}

}  // namespace Permutation
}  // namespace evo
