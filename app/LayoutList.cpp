/*
 * Browses layouts in one of two modes, chosen by whether orderedProblem is set. In the first,
 * `made` holds layouts already built. Otherwise orderNumbers holds every order end to end, each
 * `length` numbers long. at() lays out a slice with bottomLeftFill on every call, and nothing is
 * cached.
 */
#include "app/LayoutList.h"

#include "parquo/BottomLeftFill.h"

#include <cassert>
#include <utility>

namespace parquo {

LayoutList::LayoutList(QVector<parquo_graphics::GraphicsStructP> layouts) : made(std::move(layouts)) {}

LayoutList::LayoutList(std::shared_ptr<const Problem> problem, std::vector<std::int32_t> orders, std::size_t orderLength)
    : orderedProblem(std::move(problem)), orderNumbers(std::move(orders)), length(orderLength)
{
    // Example: 3 orders of 5 pieces give 15 numbers. A length of 0 is allowed only with no
    // numbers, and size() then reports 0.
    assert(length > 0 ? orderNumbers.size() % length == 0 : orderNumbers.empty());
}

int LayoutList::size() const
{
    if (orderedProblem)
        return length == 0 ? 0 : static_cast<int>(orderNumbers.size() / length);
    return made.size();
}

parquo_graphics::GraphicsStructP LayoutList::at(int index) const
{
    assert(index >= 0 && index < size());
    if (!orderedProblem)
        return made[index];
    // Index 2 with length 5 takes numbers 10 to 14.
    const auto first = orderNumbers.begin() + static_cast<std::ptrdiff_t>(static_cast<std::size_t>(index) * length);
    return bottomLeftFill(*orderedProblem, std::vector<std::int32_t>(first, first + static_cast<std::ptrdiff_t>(length)));
}

}  // namespace parquo
