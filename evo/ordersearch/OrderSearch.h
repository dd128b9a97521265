#pragma once

#include "evo/algorithms/Algorithm.h"
#include "evo/ordersearch/OrderEnumeration.h"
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
// Loops that evaluate many times in one generation ask the run between evaluations whether
// it should end at once (StopCheck). A phase that takes a share of the run measures it in
// evaluations when "term.eval" limits the run, so that a seed repeats the run exactly, and
// else in seconds of "term.seconds".
//
// A problem of at most MostOrdersTriedAll distinct orders (OrderEnumeration), together at
// most MostItemsTriedAll items long, has all of them tried first, OrdersPerGeneration a
// generation; the best of them goes to the deme's first individual, and once all are
// tried the search proves it optimal (Services::proveOptimal, EveryOrderTried). A search
// whose run goes on after that (term.bound 0) searches as it would have.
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
    // The reason a search gives when it proved its best order optimal by trying every order.
    static constexpr const char* EveryOrderTried = "every order tried";

    // The most distinct orders, and the most items in all of them together, of a problem
    // whose orders are all tried before it is searched.
    static constexpr std::uint64_t MostOrdersTriedAll = 300000;
    static constexpr std::uint64_t MostItemsTriedAll = 3000000;

    // The orders tried in one generation.
    static constexpr std::uint64_t OrdersPerGeneration = 2000;

    // Checks that the first genotype is a Permutation and reads "term.seconds" and
    // "term.eval"; logs and throws InitError otherwise. Forgets the walks and the tried
    // orders of an earlier run.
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

    // Tries the orders of a problem that has few, OrdersPerGeneration of them, while any are
    // left, gives `deme`'s first individual the best so far when it is better, and proves it
    // optimal after the last. True while that lasts, the generation in which it ends
    // included: the deme's generation is spent.
    bool tryingEveryOrder(const ServicesP& state, const DemeP& deme);

    // The evaluations the run made so far, as counted on deme 0's statistics.
    std::uint64_t evaluationsSoFar(const ServicesP& state) const;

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

    // Runs `walk` for `moves` moves, or until the run should end (none when it should
    // already), and gives `individual` the walk's best order when it is better.
    void advance(const ServicesP& state, const IndividualP& individual, OrderWalk& walk, std::uint64_t moves);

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
    std::uint64_t runEvaluations = 0;

private:
    // What holds the evaluation's reference as its own, a walk or the tried orders, if anything.
    const void* referenceHolder = nullptr;
    // Empty when the problem has too many orders to try them all, or once all are tried.
    std::unique_ptr<OrderEnumeration> everyOrder;
    bool everyOrderWeighed = false;
    std::shared_ptr<OrderEvaluation> fullEvaluation;
    std::map<const Deme*, std::vector<OrderWalk>> walks;
};

}  // namespace Permutation
}  // namespace evo
