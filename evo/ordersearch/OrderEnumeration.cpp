/*
 * Counts and walks through the distinct orders of an OrderEvaluation's items, where items of one
 * class count as the same. classesOf groups the items by class, and both distinctOrders and the
 * constructor build on it. step advances a sorted sequence of classes to the next one in
 * lexicographic order and refills the items from the first changed position. advance evaluates
 * each order against the previous one from that position, so `pivot`, `order` and the evaluation's
 * reference must stay in step between calls.
 */
#include "evo/ordersearch/OrderEnumeration.h"

#include "evo/population/Fitness.h"

#include <algorithm>
#include <cassert>

namespace evo {
namespace Permutation {

namespace {

// The items of `evaluation` by class, each class's in increasing number.
std::vector<std::vector<std::int32_t>> classesOf(const OrderEvaluation& evaluation)
{
    const std::size_t items = evaluation.itemCount();
    // One list per possible class: classes are below itemCount() + 1, so every class number is a
    // valid index. Items are pushed in increasing number.
    std::vector<std::vector<std::int32_t>> byClass(items + 1);
    for (std::size_t item = 0; item < items; ++item)
        byClass[static_cast<std::size_t>(evaluation.itemClass(static_cast<std::int32_t>(item)))].push_back(
            static_cast<std::int32_t>(item));
    return byClass;
}

}  // namespace

std::optional<std::uint64_t> OrderEnumeration::distinctOrders(const OrderEvaluation& evaluation, std::uint64_t atMost)
{
    // The bound keeps every product below in 64 bits.
    assert(atMost < (std::uint64_t{1} << 32));
    // NOTE: the count of orders of the first k items is a whole number for every k, and never
    // falls as k grows; below 2^32 times an item count below 2^31, no product overflows.
    std::uint64_t orders = 1;
    std::uint64_t placed = 0;
    for (const std::vector<std::int32_t>& members : classesOf(evaluation)) {
        for (std::uint64_t alike = 1; alike <= members.size(); ++alike) {
            ++placed;
            // Builds the multinomial count one item at a time, and the division is always exact.
            // Example: classes of sizes 2 and 1 give 1*1/1 = 1, then 1*2/2 = 1, then 1*3/1 = 3
            // orders (AAB, ABA, BAA). With no items the result is 1.
            orders = orders * placed / alike;
            // Stops as soon as the limit is passed, so no more multiplications are done after
            // that.
            if (orders > atMost)
                return std::nullopt;
        }
    }
    return orders;
}

OrderEnumeration::OrderEnumeration(const OrderEvaluation& evaluation) : itemsOfClass(classesOf(evaluation))
{
    for (std::size_t each = 0; each < itemsOfClass.size(); ++each) {
        // Classes are laid out in ascending order, which is the lexicographically first sequence,
        // and each class's items go in increasing number.
        classes.insert(classes.end(), itemsOfClass[each].size(), static_cast<std::int32_t>(each));
        order.insert(order.end(), itemsOfClass[each].begin(), itemsOfClass[each].end());
    }
    cursor.assign(itemsOfClass.size(), 0);
}

bool OrderEnumeration::step()
{
    const std::size_t length = classes.size();
    if (length < 2)
        return false;
    // Finds the longest non-increasing suffix; if it spans the whole sequence, this is the last
    // order.
    std::size_t i = length - 1;
    while (i > 0 && classes[i - 1] >= classes[i])
        --i;
    if (i == 0)
        return false;
    pivot = i - 1;
    std::size_t j = length - 1;
    // The rightmost class greater than the pivot's class always exists, because the pivot is
    // smaller than its right neighbour.
    while (classes[j] <= classes[pivot])
        --j;
    std::swap(classes[pivot], classes[j]);
    // Reversing the non-increasing suffix makes it ascending, which is the smallest continuation.
    // Example: [0,0,1] becomes [0,1,0] with pivot 1.
    std::reverse(classes.begin() + static_cast<std::ptrdiff_t>(pivot) + 1, classes.end());
    // The items before the pivot stay: each class's next item is the first one not among them.
    for (std::size_t k = pivot; k < length; ++k)
        cursor[static_cast<std::size_t>(classes[k])] = itemsOfClass[static_cast<std::size_t>(classes[k])].size();
    // Each cursor drops once per occurrence from the pivot on, so it ends at the number of that
    // class's items before the pivot. That is the index of its first item not yet placed.
    for (std::size_t k = pivot; k < length; ++k)
        --cursor[static_cast<std::size_t>(classes[k])];
    for (std::size_t k = pivot; k < length; ++k) {
        const auto kind = static_cast<std::size_t>(classes[k]);
        // Example, [0,1,0] with class 0 = items {0,1} and class 1 = {2}: the cursors are 1 and 0,
        // so order[1] = 2 and order[2] = 1.
        order[k] = itemsOfClass[kind][cursor[kind]++];
    }
    return true;
}

std::uint64_t OrderEnumeration::advance(OrderEvaluation& evaluation, const Fitness& direction, std::uint64_t orders,
                                        bool holdsReference, const std::function<bool()>& stop)
{
    std::uint64_t evaluations = 0;
    for (std::uint64_t made = 0; made < orders && !done && !stop(); ++made) {
        std::optional<double> value;
        // A full evaluation is needed for the very first order, or when another user replaced the
        // reference.
        if (!holdsReference || !started) {
            value = evaluation.setReference(order);
            holdsReference = true;
        } else {
            // The best value so far is the limit, so an empty value only means the order is no
            // better than the best. The order is still accepted so the reference follows it,
            // because the next evaluation starts at the next pivot.
            value = evaluation.evaluate(order, pivot, bestValue);
            evaluation.accept(order, pivot);
        }
        ++evaluations;
        if (value && (!started || direction.isBetter(*value, bestValue))) {
            bestOrder = order;
            bestValue = *value;
        }
        started = true;
        // After the last order step returns false, so done blocks any further evaluation.
        done = !step();
    }
    return evaluations;
}

}  // namespace Permutation
}  // namespace evo
