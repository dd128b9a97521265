/*
 * Adapts an EvaluateOp to OrderEvaluation by writing each order into the first genotype of one
 * private clone and evaluating that individual whole. Prefixes are plain item lists, and complete
 * appends the rest before evaluating. evaluate ignores firstChanged and limit, so it returns a
 * fitness for each call.
 */
#include "evo/ordersearch/FullOrderEvaluation.h"

#include "evo/core/EvaluateOp.h"
#include "evo/permutation/Permutation.h"
#include "evo/population/Individual.h"

namespace evo {
namespace Permutation {

namespace {

// A prefix as the list of its items.
struct ItemPrefix : OrderEvaluation::Prefix {
    std::vector<std::int32_t> items;
};

std::vector<std::int32_t>& indicesOf(const IndividualP& individual)
{
    // The cast presumes the first genotype is a Permutation, as the constructor requires.
    return static_cast<Permutation&>(*(*individual)[0]).indices;
}

}  // namespace

FullOrderEvaluation::FullOrderEvaluation(EvaluateOpP fullEvaluator, const IndividualP& sample)
    : evaluator(std::move(fullEvaluator)), scratch(sample->clone())
{
}

std::size_t FullOrderEvaluation::itemCount() const
{
    return indicesOf(scratch).size();
}

std::vector<std::vector<std::int32_t>> FullOrderEvaluation::startingOrders(Randomizer&)
{
    // Returns none; callers fall back to their own starts.
    return {};
}

double FullOrderEvaluation::fitnessOf(const std::vector<std::int32_t>& order)
{
    // Each call overwrites the indices of the one scratch individual, so calls must not overlap.
    indicesOf(scratch) = order;
    return evaluator->evaluate(scratch)->value();
}

double FullOrderEvaluation::setReference(const std::vector<std::int32_t>& order)
{
    return fitnessOf(order);
}

std::optional<double> FullOrderEvaluation::evaluate(const std::vector<std::int32_t>& order, std::size_t,
                                                    std::optional<double>)
{
    return fitnessOf(order);
}

std::unique_ptr<OrderEvaluation::Prefix> FullOrderEvaluation::newPrefix()
{
    return std::make_unique<ItemPrefix>();
}

void FullOrderEvaluation::extend(const Prefix& parent, std::int32_t item, Prefix& child)
{
    auto& items = static_cast<ItemPrefix&>(child).items;
    // Parent and child may be the same object; the item is then appended in place.
    if (&parent != &child)
        items = static_cast<const ItemPrefix&>(parent).items;
    items.push_back(item);
}

std::optional<double> FullOrderEvaluation::complete(const Prefix& prefix, const std::vector<std::int32_t>& rest,
                                                    std::optional<double>)
{
    // joined is a member buffer reused across calls.
    joined = static_cast<const ItemPrefix&>(prefix).items;
    joined.insert(joined.end(), rest.begin(), rest.end());
    return fitnessOf(joined);
}

}  // namespace Permutation
}  // namespace evo
