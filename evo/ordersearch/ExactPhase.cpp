/*
 * Runs a limited discrepancy search over lossless prefixes that can pause anywhere and resume,
 * because its whole position lives in members: the frame stack, depth, stream, budget and the
 * expanding flag. advance loops over the steps. expand ranks the children of the top frame.
 * descend enters the next affordable child that the stream's failed table does not rule out.
 * ascend records the finished frame in that table and pops it. At the root, nextStream moves to
 * the next stream or the next budget. A child's state lives in pool[depth] at the slot its Child
 * names.
 */
#include "evo/ordersearch/ExactPhase.h"

#include <algorithm>
#include <limits>
#include <utility>

namespace evo {
namespace Permutation {

namespace {

// The failed budget of a prefix whose every lossless extension was searched.
constexpr std::uint32_t Exhausted = std::numeric_limits<std::uint32_t>::max();

}  // namespace

ExactPhase::ExactPhase(const OrderEvaluation& evaluation, FullEvaluation evaluateFully, LosslessEvaluation& lossless,
                       std::vector<std::vector<std::int32_t>> completions, Randomizer& random)
    : orders(evaluation), evaluate(std::move(evaluateFully)), capability(lossless), completionOrders(std::move(completions)),
      itemCount(evaluation.itemCount())
{
    variants = std::max<std::size_t>(1, capability.prefixScoreVariants());
    const std::size_t views = capability.views();
    // Streams are numbered view by view; with 2 views and 3 variants there are 6, and stream 4 is
    // view 1, variant 1.
    streams = views * variants;
    for (std::size_t each = 0; each < views; ++each) {
        preferred.push_back(capability.preferredOrder(each, random));
        roots.push_back(capability.newLosslessPrefix(each));
    }
    failed.resize(streams);
    // Depth runs from 0 to itemCount, so there is one frame and one pool per depth in that range.
    pool.resize(itemCount + 1);
    frames.resize(itemCount + 1);
    used.assign(itemCount, 0);
    // The stamp starts at 0 and is raised before each use, so these zero entries never match it.
    seen.assign(itemCount + 1, 0);
    startStream();
}

ExactPhase::Progress ExactPhase::advance(
    std::uint64_t prefixes, const std::function<bool()>& stop,
    const std::function<void(const std::vector<std::int32_t>&, double)>& offer)
{
    const std::uint64_t stopAt = tried + prefixes;
    while (outcome == Progress::Searching) {
        if (expanding) {
            if (depth == itemCount) {
                order = capability.viewOrder(view, sequence);
                // Outcome Found ends the loop, so later calls return at once.
                offer(order, evaluate(order));
                outcome = Progress::Found;
                break;
            }
            // Only view 0 prefixes are prefixes of orders. deepestLength spans all streams and
            // budgets, so each new record length yields one round of starts.
            if (view == 0 && depth > deepestLength) {
                deepestLength = depth;
                offerStarts(stop, offer);
            }
            // The pause comes before expand with expanding still true, so the next call expands
            // this same frame. A call may pass stopAt by one expansion's extensions.
            if (tried >= stopAt || stop())
                break;
            expand();
            expanding = false;
        }
        if (descend()) {
            expanding = true;
        } else if (depth > 0) {
            ascend();
        } else if (frames[0].complete) {
            outcome = Progress::NoneLossless;
        } else {
            nextStream();
        }
    }
    return outcome;
}

void ExactPhase::startStream()
{
    view = stream / variants;
    variant = stream % variants;
    depth = 0;
    Frame& root = frames[0];
    root.state = roots[view].get();
    root.key = 0;
    root.children.clear();
    root.next = 0;
    root.budget = discrepancies;
    root.complete = true;
    sequence.clear();
    std::fill(used.begin(), used.end(), 0);
    expanding = true;
}

void ExactPhase::nextStream()
{
    // Failed tables outlive the budget raise, so prefixes stored as Exhausted stay skipped at
    // every later budget.
    if (++stream == streams) {
        stream = 0;
        ++discrepancies;
    }
    startStream();
}

void ExactPhase::expand()
{
    Frame& frame = frames[depth];
    frame.children.clear();
    frame.next = 0;
    std::vector<std::unique_ptr<LosslessEvaluation::Prefix>>& states = pool[depth];
    // A new stamp makes older marks stale without clearing seen. Each class yields one child: its
    // first unused item in the preferred order.
    ++stamp;
    std::size_t slots = 0;
    for (const std::int32_t item : preferred[view]) {
        if (used[static_cast<std::size_t>(item)])
            continue;
        std::uint32_t& mark = seen[static_cast<std::size_t>(orders.itemClass(item))];
        if (mark == stamp)
            continue;
        mark = stamp;
        // Refused extensions count too.
        ++tried;
        if (states.size() <= slots)
            states.push_back(capability.newLosslessPrefix(view));
        LosslessEvaluation::Prefix& child = *states[slots];
        // A refused extension leaves slots unchanged, so the next item reuses that state.
        if (!capability.extendLossless(*frame.state, item, child))
            continue;
        frame.children.push_back({capability.prefixScore(child, variant), item, slots, capability.prefixKey(child)});
        ++slots;
    }
    // Ties keep the preferred order, in which the slots were filled.
    std::sort(frame.children.begin(), frame.children.end(), [](const Child& a, const Child& b) {
        return a.score > b.score || (a.score == b.score && a.slot < b.slot);
    });
}

bool ExactPhase::descend()
{
    Frame& frame = frames[depth];
    const std::unordered_map<std::uint64_t, std::uint32_t>& table = failed[stream];
    while (frame.next < frame.children.size()) {
        const std::size_t rank = frame.next++;
        // Ranks only grow, so once one exceeds the budget all later ones do as well. With budget
        // 1, rank 0 is searched with budget 1, rank 1 with budget 0, and rank 2 is passed.
        if (rank > frame.budget) {
            frame.complete = false;
            frame.next = frame.children.size();
            return false;
        }
        const Child& child = frame.children[rank];
        const auto budget = static_cast<std::uint32_t>(frame.budget - rank);
        const auto known = table.find(child.key);
        // A failure recorded with at least this budget makes the search pointless. Exhausted
        // matches any budget. Passing a child whose failure was not exhaustive leaves this frame
        // incomplete.
        if (known != table.end() && known->second >= budget) {
            frame.complete = frame.complete && known->second == Exhausted;
            continue;
        }
        Frame& next = frames[depth + 1];
        // The state stays valid while this child is on the path, since pool[depth] is refilled
        // only when a frame at this depth is expanded again.
        next.state = pool[depth][child.slot].get();
        next.key = child.key;
        next.children.clear();
        next.next = 0;
        next.budget = budget;
        next.complete = true;
        used[static_cast<std::size_t>(child.item)] = 1;
        sequence.push_back(child.item);
        ++depth;
        return true;
    }
    return false;
}

void ExactPhase::ascend()
{
    const Frame& frame = frames[depth];
    // A frame reached here was not skipped, so its budget exceeds any stored value, and entries
    // only grow.
    failed[stream][frame.key] = frame.complete ? Exhausted : frame.budget;
    --depth;
    // A parent stays complete only while all of its searched children were complete.
    frames[depth].complete = frames[depth].complete && frame.complete;
    used[static_cast<std::size_t>(sequence.back())] = 0;
    sequence.pop_back();
}

void ExactPhase::offerStarts(const std::function<bool()>& stop,
                             const std::function<void(const std::vector<std::int32_t>&, double)>& offer)
{
    for (const std::vector<std::int32_t>& completion : completionOrders) {
        if (stop())
            return;
        // Example: the prefix {2,0} and the completion {0,1,2,3} give {2,0,1,3}.
        order = sequence;
        for (const std::int32_t item : completion)
            if (!used[static_cast<std::size_t>(item)])
                order.push_back(item);
        offer(order, evaluate(order));
    }
}

}  // namespace Permutation
}  // namespace evo
