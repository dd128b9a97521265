#pragma once

#include "parquo/layout/BottomLeftFiller.h"
#include "parquo/layout/Problem.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

namespace parquo {

// Bottom-left fill of orders of all pieces of one problem (each piece once) that mostly
// differ from a reference order only from some position on, as the orders of a local
// search do. It gives exactly the layouts of the plain fill and saves work two ways:
//   - it keeps the fill's state for the reference order every snapshotStep(n) positions,
//     and lays out an order that equals the reference before position f from the last
//     kept state at or before f;
//   - it stops as soon as the used cells key (usedCellsKey) passes a given limit, when
//     only the verdict "above the limit" is needed.
// Accepting an order as the new reference drops the states after its first changed
// position; a dropped state is taken again the next time a layout runs through that
// position within its unchanged part, so a rejected order never writes states.
// It also lays out orders piece by piece from prefixes (for constructive search): a
// prefix holds the fill's state after its pieces and which pieces it holds.
// Once its buffers have grown, evaluating allocates nothing.
class IncrementalFill {
public:
    // The fill's state after a prefix of an order, and which pieces the prefix holds.
    class Prefix {
    public:
        // The number of pieces in the prefix.
        std::size_t length() const { return count; }

    private:
        friend class IncrementalFill;
        BottomLeftFiller::State state;
        std::vector<char> holds;
        std::size_t count = 0;
    };

    // The positions between two kept states for orders of `pieceCount` pieces: one in
    // every 32nd of the order, at least every second position.
    static std::size_t snapshotStep(std::size_t pieceCount);

    // Gets ready for orders of `problem`, whose strip is at least one cell wide; it is
    // kept by reference until the next reset. Forgets the reference order. Orders hold all
    // pieces of the problem, or `orderLength` of them: those of a fill problem that holds
    // every piece that may turn twice, once either way (FillPlan).
    void reset(const Problem& problem, std::size_t orderLength);
    void reset(const Problem& target) { reset(target, target.pieces.size()); }

    // Lays out `order` in full and makes it the reference order.
    PlacementOutcome setReference(const std::vector<std::int32_t>& order);

    // The layout of `order`, which equals the reference order before `firstChanged`; empty
    // when its used cells key is certainly above `maxKey`. A layout that a piece wider
    // than the strip stops counts as above every limit: it is given as it ended or not at all.
    std::optional<PlacementOutcome> evaluate(const std::vector<std::int32_t>& order, std::size_t firstChanged,
                                             std::uint64_t maxKey);

    // `order`, which equals the reference order before `firstChanged`, becomes the reference.
    void accept(const std::vector<std::int32_t>& order, std::size_t firstChanged);

    // The reference order.
    const std::vector<std::int32_t>& reference() const { return referenceOrder; }

    // Makes `prefix` the empty prefix.
    void startPrefix(Prefix& prefix);

    // Makes `child` the prefix `parent` followed by `piece`, a piece `parent` does not hold;
    // `child` may be `parent` itself.
    void extend(const Prefix& parent, std::int32_t piece, Prefix& child);

    // The layout of the prefix followed by `rest`, the pieces the prefix does not hold in
    // some order; empty when its used cells key is certainly above `maxKey`, as evaluate.
    std::optional<PlacementOutcome> complete(const Prefix& prefix, const std::vector<std::int32_t>& rest,
                                             std::uint64_t maxKey);

private:
    // The layout the filler holds, empty when its key passed `maxKey`.
    std::optional<PlacementOutcome> verdict(std::uint64_t maxKey) const;

    const Problem* problem = nullptr;
    BottomLeftFiller filler;
    std::size_t step = 2;
    std::size_t length = 0;
    std::vector<std::int32_t> referenceOrder;
    // NOTE: states[s] holds the fill after the first s * step pieces of the reference while
    // kept[s] says so; states[0], the empty strip, always does.
    std::vector<BottomLeftFiller::State> states;
    std::vector<char> kept;
};

}  // namespace parquo
