#pragma once

#include "evo/core/Forward.h"
#include "evo/ordersearch/OrderEvaluation.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

namespace evo {
namespace Permutation {

// OrderEvaluation for an evaluator that does not offer it: every order is evaluated in
// full through EvaluateOp::evaluate, on an individual of its own whose first genotype is
// the permutation. No starting orders, every item a class of its own, no early verdicts; a
// prefix is the list of its items. Passes on what the evaluator throws.
class FullOrderEvaluation : public OrderEvaluation {
public:
    // Evaluates with `evaluator` on a copy of `sample`, whose first genotype is a Permutation.
    FullOrderEvaluation(EvaluateOpP evaluator, const IndividualP& sample);

    std::size_t itemCount() const override;
    std::vector<std::vector<std::int32_t>> startingOrders(Randomizer& random) override;
    std::int32_t itemClass(std::int32_t item) const override { return item; }
    double setReference(const std::vector<std::int32_t>& order) override;
    std::optional<double> evaluate(const std::vector<std::int32_t>& order, std::size_t firstChanged,
                                   std::optional<double> limit) override;
    void accept(const std::vector<std::int32_t>&, std::size_t) override {}
    std::unique_ptr<Prefix> newPrefix() override;
    void extend(const Prefix& parent, std::int32_t item, Prefix& child) override;
    std::optional<double> complete(const Prefix& prefix, const std::vector<std::int32_t>& rest,
                                   std::optional<double> limit) override;

private:
    double fitnessOf(const std::vector<std::int32_t>& order);

    EvaluateOpP evaluator;
    IndividualP scratch;
    std::vector<std::int32_t> joined;
};

}  // namespace Permutation
}  // namespace evo
