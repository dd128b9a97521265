#pragma once

#include "evo/core/Forward.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

namespace evo {
namespace Permutation {

// What an evaluator may offer, beside EvaluateOp::evaluate, to algorithms that search over
// orders (permutations of the items 0 .. itemCount() - 1): good orders to start from, which
// items are interchangeable, fast evaluation of orders that differ from a reference order
// only from some position on, and evaluation of orders built item by item from prefixes.
// An evaluator offers it by deriving from it too; algorithms find it with a dynamic_cast.
// Fitness values are those of the evaluator's own fitness type, compared in its direction
// (Fitness::isBetter); every value given is exact, and an empty value means "certainly
// worse than the limit". Calls run on the thread of the engine state.
class OrderEvaluation {
public:
    virtual ~OrderEvaluation() = default;

    // The number of items of an order.
    virtual std::size_t itemCount() const = 0;

    // A few orders that are good to start from; random choices (ties) drawn from `random`.
    virtual std::vector<std::vector<std::int32_t>> startingOrders(Randomizer& random) = 0;

    // The class of `item`: items of one class are interchangeable, so exchanging two of them
    // changes no fitness. Classes are numbered from 0 and are fewer than itemCount() + 1.
    virtual std::int32_t itemClass(std::int32_t item) const = 0;

    // The fitness of `order`, evaluated in full; `order` becomes the reference order.
    virtual double setReference(const std::vector<std::int32_t>& order) = 0;

    // The fitness of `order`, which equals the reference order before `firstChanged`;
    // empty when it is certainly worse than `limit` (never empty without a limit).
    virtual std::optional<double> evaluate(const std::vector<std::int32_t>& order, std::size_t firstChanged,
                                           std::optional<double> limit) = 0;

    // `order`, which equals the reference order before `firstChanged`, becomes the reference.
    virtual void accept(const std::vector<std::int32_t>& order, std::size_t firstChanged) = 0;

    // The evaluator's state after the first items of an order.
    class Prefix {
    public:
        virtual ~Prefix() = default;
    };

    // A new empty prefix.
    virtual std::unique_ptr<Prefix> newPrefix() = 0;

    // Makes `child` the prefix `parent` followed by `item`, which `parent` does not hold;
    // `child` may be `parent` itself.
    virtual void extend(const Prefix& parent, std::int32_t item, Prefix& child) = 0;

    // The fitness of the prefix followed by `rest`, the items the prefix lacks in some order;
    // empty when it is certainly worse than `limit`.
    virtual std::optional<double> complete(const Prefix& prefix, const std::vector<std::int32_t>& rest,
                                           std::optional<double> limit) = 0;
};

}  // namespace Permutation
}  // namespace evo
