#pragma once

#include "evo/core/Forward.h"
#include "evo/ordersearch/OrderEvaluation.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

namespace evo {
namespace Permutation {

// Every distinct order of the items of an OrderEvaluation, one after another: orders that
// differ only by exchanging items of one class (OrderEvaluation::itemClass) are one order,
// since they have one fitness. The orders come in the lexicographic order of their
// sequences of classes, the items of a class in the order of their numbers; each order
// is evaluated against the one before as the reference, from the first position where
// the two differ, with the best fitness so far as the limit, and then accepted as the
// reference. It is paused and resumed at will, so that a search can spread it over its
// generations, and keeps the best order it met: once every order is evaluated, no order
// is better.
class OrderEnumeration {
public:
    // The number of distinct orders of the items of `evaluation`, at least 1; nothing when
    // there are more than `atMost`, which must be below 2^32.
    static std::optional<std::uint64_t> distinctOrders(const OrderEvaluation& evaluation, std::uint64_t atMost);

    // The orders of the items of `evaluation`, of which there is at least one.
    explicit OrderEnumeration(const OrderEvaluation& evaluation);

    // Evaluates up to `orders` more orders with `evaluation`, whose fitness `direction`
    // compares, fewer when `stop` answers true (asked before each), and answers how many it
    // evaluated. Unless `holdsReference` (the reference is still the last order it
    // evaluated), the first of them is evaluated in full, which makes it the reference;
    // when it returns, the last order it evaluated is the reference.
    std::uint64_t advance(OrderEvaluation& evaluation, const Fitness& direction, std::uint64_t orders,
                          bool holdsReference, const std::function<bool()>& stop);

    // Whether every order was evaluated.
    bool finished() const { return done; }

    // The best order evaluated so far and its fitness; meaningful after the first advance
    // that evaluated anything.
    const std::vector<std::int32_t>& best() const { return bestOrder; }
    double bestFitness() const { return bestValue; }

private:
    // Steps the classes on to the next order; false after the last. Sets `pivot` to the
    // first position that changed and the items from there on.
    bool step();

    std::vector<std::vector<std::int32_t>> itemsOfClass;
    std::vector<std::int32_t> classes;
    std::vector<std::int32_t> order;
    std::vector<std::size_t> cursor;
    std::size_t pivot = 0;
    bool started = false;
    bool done = false;
    std::vector<std::int32_t> bestOrder;
    double bestValue = 0.0;
};

}  // namespace Permutation
}  // namespace evo
