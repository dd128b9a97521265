#pragma once

#include "evo/core/Forward.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

namespace evo {
namespace Permutation {

// What an evaluator may offer, beside OrderEvaluation, to an exact search over orders: the
// building of orders item by item where no item may lose anything. An extension of a prefix
// by an item is lossless when the evaluator can tell that it loses nothing of the best
// fitness; an order all of whose extensions are lossless (a lossless order) has the best
// fitness any order of the problem can have, and when lossless orders exist, a search over
// lossless prefixes alone reaches one. The evaluator may also refuse an extension that
// loses nothing yet when no lossless order can follow it, so such a search stays exact
// while it is told of dead ends early.
//
// Views are equivalent forms of that search, for a search to run side by side: view 0 is
// the orders themselves (its lossless prefixes are prefixes of orders), and a complete
// lossless sequence of any view is turned into a lossless order by viewOrder.
//
// An evaluator offers it by deriving from it too; algorithms find it with a dynamic_cast.
// Calls run on the thread of the engine state.
class LosslessEvaluation {
public:
    virtual ~LosslessEvaluation() = default;

    // The evaluator's state after a lossless prefix of some view.
    class Prefix {
    public:
        virtual ~Prefix() = default;
    };

    // The number of views; 0 when the evaluator can tell that no order is lossless.
    virtual std::size_t views() const = 0;

    // A new empty prefix of `view`, below views().
    virtual std::unique_ptr<Prefix> newLosslessPrefix(std::size_t view) = 0;

    // Whether `parent` followed by `item`, which `parent` does not hold, is a lossless prefix
    // after which a lossless order may still follow; when it is, `child` becomes that prefix.
    // `child` is any other prefix this evaluator made, of any view; it is overwritten.
    virtual bool extendLossless(const Prefix& parent, std::int32_t item, Prefix& child) = 0;

    // A key of a lossless prefix's state: two prefixes of one view with equal keys hold
    // items of the same classes and have the same lossless completions, so a search may
    // skip the second once the first led nowhere. Different states share a key only by a
    // collision of 64-bit hashes.
    virtual std::uint64_t prefixKey(const Prefix& prefix) const = 0;

    // The number of heuristic scores a prefix has, at least 1.
    virtual std::size_t prefixScoreVariants() const = 0;

    // Heuristic score `variant` of a lossless prefix: the higher, the likelier a lossless
    // order follows it.
    virtual double prefixScore(const Prefix& prefix, std::size_t variant) const = 0;

    // The items in the order a search in `view` tries them when their scores tie; ties of
    // its own are drawn from `random`.
    virtual std::vector<std::int32_t> preferredOrder(std::size_t view, Randomizer& random) = 0;

    // The lossless order that the complete lossless `sequence` of `view` stands for.
    virtual std::vector<std::int32_t> viewOrder(std::size_t view, const std::vector<std::int32_t>& sequence) const = 0;
};

}  // namespace Permutation
}  // namespace evo
