#pragma once

#include "evo/core/Forward.h"
#include "evo/ordersearch/LosslessEvaluation.h"
#include "evo/ordersearch/OrderEvaluation.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <unordered_map>
#include <vector>

namespace evo {
namespace Permutation {

// The exact phase of a search over orders: limited discrepancy search (Harvey and Ginsberg
// 1995) for a lossless order (LosslessEvaluation), which has the best fitness any order can
// have, with a table of failed states (a transposition table) and a portfolio of streams.
// It is paused and resumed at will, so a caller can spread it over generations.
//   1. Streams: every view of the evaluator with every variant of its prefix score. In a
//      stream, the children of a lossless prefix are its lossless extensions by one item of
//      each class it lacks, ranked by the stream's score, higher first, ties in the view's
//      preferred order.
//   2. Discrepancies: taking the child of rank r costs r discrepancies, and a path from the
//      empty prefix may spend at most the budget. Budgets 0, 1, 2, ... in turn, each in
//      every stream, view by view, before the next.
//   3. Failed states: each stream keeps, for the key of every prefix it searched below, the
//      largest budget with which that search failed, or that it failed having seen every
//      child; a prefix met again with no more budget than that is skipped.
//   4. Starts for what follows: whenever the search holds a lossless prefix of view 0 longer
//      than any before, that prefix completed by each of the completion orders (the items
//      it lacks in the order of each) is evaluated and offered.
//   5. A complete lossless sequence ends the search: its order is evaluated and offered.
//      A search of one stream and budget that never had to pass a child for want of budget
//      proves that no order is lossless, and ends the search too.
// Only lossless orders are sought: when the problem has none that the evaluator's refusals
// rule out early, the search goes on until its caller stops it, with only the starts of
// step 4 to show. A collision of prefix keys may hide a lossless order (rarely: 64 bits).
class ExactPhase {
public:
    // Where the search stands.
    enum class Progress {
        // Paused, more to search.
        Searching,
        // A lossless order was offered.
        Found,
        // Every order was searched: none is lossless.
        NoneLossless,
    };

    // A complete order's fitness, evaluated in full by the search that runs the phase.
    using FullEvaluation = std::function<double(const std::vector<std::int32_t>&)>;

    // The search for the lossless orders of `lossless`, which offers at least one view,
    // with the item classes of `evaluation` (same evaluator, orders of at least one item),
    // complete orders evaluated by `evaluateFully`; the views' preferred orders are drawn
    // from `random` here. `completions` are orders of all the items, completing the starts
    // of step 4.
    ExactPhase(const OrderEvaluation& evaluation, FullEvaluation evaluateFully, LosslessEvaluation& lossless,
               std::vector<std::vector<std::int32_t>> completions, Randomizer& random);

    // Searches on until `prefixes` more prefixes are tried (extensions asked for) or `stop`,
    // asked before every prefix and every evaluation, answers true, and says where the
    // search stands; once the search is over, only says how it ended. Every order it
    // evaluates goes to `offer` with its fitness from `evaluateFully`.
    Progress advance(std::uint64_t prefixes, const std::function<bool()>& stop,
                     const std::function<void(const std::vector<std::int32_t>&, double)>& offer);

    // The prefixes tried so far.
    std::uint64_t prefixesTried() const { return tried; }

    // The longest lossless prefix of view 0 met so far.
    std::size_t deepest() const { return deepestLength; }

    // The budget of discrepancies under way.
    std::uint32_t budget() const { return discrepancies; }

private:
    // A lossless child: its score, item, state (an index into the pool of its depth) and key.
    struct Child {
        double score;
        std::int32_t item;
        std::size_t slot;
        std::uint64_t key;
    };

    // A lossless prefix on the path of the search and its key, its ranked children, the
    // next one to try, its budget of discrepancies, and whether no child was passed for want
    // of budget or passed after a search that was not complete.
    struct Frame {
        const LosslessEvaluation::Prefix* state = nullptr;
        std::uint64_t key = 0;
        std::vector<Child> children;
        std::size_t next = 0;
        std::uint32_t budget = 0;
        bool complete = true;
    };

    // Makes the children of the frame at the current depth.
    void expand();

    // Steps down into the next child of the frame at the current depth that has to be
    // searched; false when none is left.
    bool descend();

    // Starts the search of the current stream and budget from the empty prefix.
    void startStream();

    // Starts the next stream, or the next budget after the last stream.
    void nextStream();

    // Steps back up from the frame at the current depth, its search over.
    void ascend();

    // Evaluates the current prefix completed by each completion order and offers it, until
    // `stop` answers true.
    void offerStarts(const std::function<bool()>& stop,
                     const std::function<void(const std::vector<std::int32_t>&, double)>& offer);

    const OrderEvaluation& orders;
    FullEvaluation evaluate;
    LosslessEvaluation& capability;
    std::vector<std::vector<std::int32_t>> completionOrders;
    std::size_t itemCount = 0;
    std::size_t variants = 1;
    std::size_t streams = 1;
    std::vector<std::vector<std::int32_t>> preferred;
    std::vector<std::unique_ptr<LosslessEvaluation::Prefix>> roots;
    // NOTE: per stream, since each ranks children its own way and so fails with other budgets.
    std::vector<std::unordered_map<std::uint64_t, std::uint32_t>> failed;
    // pool[d] holds the states of the children of the frame at depth d.
    std::vector<std::vector<std::unique_ptr<LosslessEvaluation::Prefix>>> pool;
    std::vector<Frame> frames;
    std::vector<std::int32_t> sequence;
    std::vector<char> used;
    std::vector<std::uint32_t> seen;
    std::uint32_t stamp = 0;
    std::size_t stream = 0;
    std::size_t view = 0;
    std::size_t variant = 0;
    std::uint32_t discrepancies = 0;
    std::size_t depth = 0;
    bool expanding = true;
    Progress outcome = Progress::Searching;
    std::uint64_t tried = 0;
    std::size_t deepestLength = 0;
    std::vector<std::int32_t> order;
};

}  // namespace Permutation
}  // namespace evo
