/*
 * Runs bottom-left fills of whole orders against a kept reference order, resuming from saved
 * filler states rather than from the empty strip. `reset` must come first to size the snapshot
 * slots. `setReference` lays out the full order and saves every snapshot. `evaluate` resumes from
 * the nearest kept snapshot, restores dropped ones on the way through the unchanged part, then
 * places the rest, stopping early above a limit. `accept` updates the reference and drops the
 * snapshots past the change. The prefix methods use the same filler and start from `states[0]`.
 */
#include "parquo/layout/IncrementalFill.h"

#include <algorithm>
#include <cassert>
#include <limits>

namespace parquo {

namespace {

// No key exceeds this, so `verdict` never returns empty under this limit.
constexpr std::uint64_t NoLimit = std::numeric_limits<std::uint64_t>::max();

}  // namespace

std::size_t IncrementalFill::snapshotStep(std::size_t pieceCount)
{
    // For 100 pieces the step is 3; for 10 pieces, 10 / 32 is 0 and the step is raised to 2.
    return std::max<std::size_t>(2, pieceCount / 32);
}

void IncrementalFill::reset(const Problem& target, std::size_t orderLength)
{
    assert(target.stripWidth >= 1);
    problem = &target;
    const std::size_t count = orderLength;
    length = orderLength;
    step = snapshotStep(count);
    referenceOrder.clear();
    // With 100 positions and step 3 there are 34 slots, for positions 0, 3, …, 99.
    states.resize(count / step + 1);
    kept.assign(states.size(), 0);
    filler.clear(target, count);
    filler.save(states[0]);
    kept[0] = 1;
}

PlacementOutcome IncrementalFill::setReference(const std::vector<std::int32_t>& order)
{
    assert(order.size() == length);
    referenceOrder = order;
    // Only the empty-strip state survives a new reference.
    std::fill(kept.begin() + 1, kept.end(), 0);
    // With `firstChanged` at the end, step 2 of `evaluate` runs through every slot and saves each
    // one.
    return *evaluate(order, order.size(), NoLimit);
}

std::optional<PlacementOutcome> IncrementalFill::evaluate(const std::vector<std::int32_t>& order,
                                                          std::size_t firstChanged, std::uint64_t maxKey)
{
    const std::size_t count = order.size();
    assert(count == referenceOrder.size() && firstChanged <= count);
    assert(std::equal(order.begin(), order.begin() + static_cast<std::ptrdiff_t>(firstChanged),
                      referenceOrder.begin()));
    // 1. The last kept state at or before the first changed position.
    std::size_t s = std::min(firstChanged / step, states.size() - 1);
    while (!kept[s])
        --s;
    filler.restore(states[s]);
    std::size_t at = s * step;
    filler.lookAhead(order.data(), count, at);

    // 2. Through the unchanged part, taking the states that were dropped on the way.
    for (++s; s < states.size() && s * step <= firstChanged; ++s) {
        // Positions before `firstChanged` equal the reference, so states saved here stay valid for
        // it. A return short of the target means the filler stopped.
        at = filler.placeRange(order.data(), at, s * step, maxKey);
        if (at < s * step || filler.key() > maxKey)
            return verdict(maxKey);
        // Kept states are already equal to this one and are not rewritten.
        if (!kept[s]) {
            filler.save(states[s]);
            kept[s] = 1;
        }
    }

    // 3. The changed part.
    filler.placeRange(order.data(), at, count, maxKey);
    return verdict(maxKey);
}

void IncrementalFill::accept(const std::vector<std::int32_t>& order, std::size_t firstChanged)
{
    assert(order.size() == referenceOrder.size() && firstChanged <= order.size());
    std::copy(order.begin() + static_cast<std::ptrdiff_t>(firstChanged), order.end(),
              referenceOrder.begin() + static_cast<std::ptrdiff_t>(firstChanged));
    // Slot firstChanged / step covers only positions before `firstChanged` and survives. For step
    // 3 and firstChanged 7, slots 0 to 2 stay and the rest are dropped.
    for (std::size_t s = firstChanged / step + 1; s < kept.size(); ++s)
        kept[s] = 0;
}

void IncrementalFill::startPrefix(Prefix& prefix)
{
    // The prefix starts from a copy of the empty strip, so `reset` must run first.
    prefix.state = states[0];
    prefix.holds.assign(problem->pieces.size(), 0);
    prefix.count = 0;
}

void IncrementalFill::extend(const Prefix& parent, std::int32_t piece, Prefix& child)
{
    const auto number = static_cast<std::size_t>(piece);
    assert(number < parent.holds.size() && !parent.holds[number]);
    // The corners the fill keeps depend on the narrowest and lowest of the pieces to come.
    std::int32_t narrowest = BottomLeftFiller::Unbounded;
    std::int32_t lowest = BottomLeftFiller::Unbounded;
    // Both stay `Unbounded` when `piece` is the last one not held. The scan costs one pass over
    // all pieces.
    for (std::size_t other = 0; other < parent.holds.size(); ++other) {
        if (parent.holds[other] || other == number)
            continue;
        narrowest = std::min(narrowest, problem->pieces[other].width);
        lowest = std::min(lowest, problem->pieces[other].height);
    }
    filler.restore(parent.state);
    filler.placeOne(piece, narrowest, lowest);
    filler.save(child.state);
    // When `child` is `parent`, the holds are already in place and the copy is skipped.
    if (&child != &parent)
        child.holds = parent.holds;
    child.holds[number] = 1;
    child.count = parent.count + 1;
}

std::optional<PlacementOutcome> IncrementalFill::complete(const Prefix& prefix, const std::vector<std::int32_t>& rest,
                                                          std::uint64_t maxKey)
{
    assert(prefix.count + rest.size() == problem->pieces.size());
    filler.restore(prefix.state);
    filler.lookAhead(rest.data(), rest.size(), 0);
    filler.placeRange(rest.data(), 0, rest.size(), maxKey);
    return verdict(maxKey);
}

std::optional<PlacementOutcome> IncrementalFill::verdict(std::uint64_t maxKey) const
{
    // An infeasible outcome is returned even above the limit; only a feasible one over `maxKey`
    // yields empty.
    if (filler.outcome().feasible && filler.key() > maxKey)
        return std::nullopt;
    return filler.outcome();
}

}  // namespace parquo
