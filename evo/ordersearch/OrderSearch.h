#pragma once

#include "evo/algorithms/Algorithm.h"
#include "evo/ordersearch/OrderEvaluation.h"
#include "evo/ordersearch/OrderWalk.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace evo {
namespace Permutation {

// The base of the algorithms that search over orders, the engine's first genotype being a
// Permutation. It finds the evaluator's OrderEvaluation (or, when the evaluator offers
// none, evaluates every order in full), counts every evaluation on deme 0's statistics,
// and keeps in each individual the best order its search found, with a fitness of the
// evaluator's own type, so that the hall of fame, statistics and logs see the search.
// Long phases watch the run's time, "term.seconds", themselves.
//
// The walk parameters a derived algorithm may declare under its name (see OrderWalk):
//   insertprob  chance of an insertion move rather than a swap, 0 to 1
//   history     late acceptance history length; 0 accepts moves not worse than the current
//   kickmoves   random moves of a kick from the best order; 0 for no kicks
//   kickafter   evaluations without a better current order before a kick, at least 1
//   steps       moves of each walk in one generation, at least 1
//   start       "sorted": walks start from the best of the evaluator's starting orders
//               when better than the individual's own; "random": from the individual's
class OrderSearch : public Algorithm {
public:
    // Checks that the first genotype is a Permutation and reads "term.seconds"; logs and
    // throws InitError otherwise. Forgets the walks of an earlier run.
    bool initialize(ServicesP state) override;

protected:
    explicit OrderSearch(std::string name);

    // Which walk parameters an algorithm declares beside insertprob, history and steps.
    enum class WalkKeys { Basic, WithKicks, WithKicksAndStart };

    // Declares the walk parameters `keys` names, with these defaults.
    void declareWalkParameters(const ServicesP& state, const WalkSettings& defaults, std::uint32_t steps,
                               WalkKeys keys) const;

    // Reads the walk parameters `keys` names; logs and throws InitError for a value out of range.
    void readWalkParameters(const ServicesP& state, WalkKeys keys);

    // Gets the evaluation ready before a deme's first step: the evaluator's own
    // OrderEvaluation, else full evaluations; and the fitness prototype.
    void prepare(const ServicesP& state, const DemeP& deme);

    // Whether the evaluator offers OrderEvaluation itself.
    bool evaluatorOffersOrders() const;

    // Counts `evaluations` on deme 0's statistics.
    void count(const ServicesP& state, std::uint64_t evaluations) const;

    // Gives `individual` `order` and a new fitness of the evaluator's type with `value`.
    void hold(const IndividualP& individual, const std::vector<std::int32_t>& order, double value) const;

    // The fitness of `order`, evaluated in full. The evaluation's reference becomes `order`,
    // so no walk holds it any more: every full evaluation of a search goes through here (or
    // startWalkAt), so that a walk never evaluates against a reference that is not its own.
    double evaluateFully(const std::vector<std::int32_t>& order);

    // The fitness of `order`, evaluated in full; `walk` starts there and holds the reference.
    double startWalkAt(OrderWalk& walk, const std::vector<std::int32_t>& order);

    // The fitness of `individual`'s order: its own when current, else evaluated (and counted).
    double fitnessOf(const ServicesP& state, const IndividualP& individual);

    // Starts `walk` at `individual`'s order or, with the sorted start, at the best of the
    // evaluator's starting orders when better; the individual holds the start.
    void startWalk(const ServicesP& state, const IndividualP& individual, OrderWalk& walk);

    // Runs `walk` for `moves` moves, or until the run's time is over, and gives
    // `individual` the walk's best order when it is better.
    void advance(const ServicesP& state, const IndividualP& individual, OrderWalk& walk, std::uint64_t moves);

    // Whether the run's "term.seconds" are over; never without that limit.
    bool timeIsUp(const ServicesP& state) const;

    // The walks of a deme, one per individual.
    std::vector<OrderWalk>& walksOf(const DemeP& deme);

    // The individual's order.
    static std::vector<std::int32_t>& orderOf(const IndividualP& individual);

    OrderEvaluation* evaluation = nullptr;
    FitnessP direction;
    WalkSettings walkSettings;
    std::uint32_t walkSteps = 1;
    bool sortedStart = true;
    double runSeconds = 0.0;

private:
    // The walk whose current order is the evaluation's reference, if any.
    const OrderWalk* referenceHolder = nullptr;
    std::shared_ptr<OrderEvaluation> fullEvaluation;
    std::map<const Deme*, std::vector<OrderWalk>> walks;
};

}  // namespace Permutation
}  // namespace evo
