#pragma once

#include "evo/core/EvaluateOp.h"
#include "evo/ordersearch/LosslessEvaluation.h"
#include "evo/ordersearch/OrderEvaluation.h"
#include "parquo/layout/BottomLeftFill.h"
#include "parquo/layout/BottomLeftFiller.h"
#include "parquo/layout/FillPlan.h"
#include "parquo/layout/GraphicsStruct.h"
#include "parquo/layout/IncrementalFill.h"
#include "parquo/layout/LosslessFill.h"
#include "parquo/layout/LowerBound.h"
#include "parquo/layout/Problem.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace parquo {

// The engine's evaluation operator for strip packing: loads the problem file named by
// "tsp.infile" when the engine initialises, makes the permutations as long as the problem
// has pieces, and scores a permutation by the utilisation of its bottom-left-fill layout.
// Always owned by a shared pointer. One operator may serve several engine states one
// after another; each initialisation reloads the file.
//
// For searches over orders it offers the engine's OrderEvaluation: starting orders with the
// pieces by decreasing height, width, area and perimeter (ties in random order); pieces of
// equal width and height as one class; evaluation that resumes the fill of an order sharing
// a prefix with the reference order and stops once the layout is certainly worse than the
// limit (IncrementalFill); and prefixes for constructive search. Both measures fall as a
// layout grows, so the early verdicts are exact for either.
//
// For exact searches it offers LosslessEvaluation: orders laid out without losing a cell
// (LosslessFill), whose layouts are as low as any can be, in two views, the problem and
// the problem turned by a quarter; ties go to the pieces by decreasing height in the view.
//
// A problem with the settings of cutting is laid out by its FillPlan: orders hold a turn
// token for each piece that may turn, the fitness is that of the cut (the used length with
// its margins), and pieces and tokens fall into the plan's classes. Where pieces may turn,
// every evaluation lays the order out in full and no exact search is offered (views() is 0).
//
// Parameters:
//   tsp.infile   (none)     the problem file; initialisation fails when it is not set
//   tsp.fitness  (percent)  "percent": the whole percent of the used strip the pieces
//                           cover; "fine": the same unrounded, the top row counting only
//                           its covered cells, so that progress within one height shows
//   tsp.unit     (none)     the length a cell stands for, shown beside sizes and heights;
//                           when set, it replaces the unit the problem file names
class ParquoEvalOp : public evo::EvaluateOp,
                     public evo::Permutation::OrderEvaluation,
                     public evo::Permutation::LosslessEvaluation,
                     public std::enable_shared_from_this<ParquoEvalOp> {
public:
    using Prefix = evo::Permutation::OrderEvaluation::Prefix;

    // A FitnessMax holding the layout fitness of the individual's first genotype, a permutation.
    evo::FitnessP evaluate(evo::IndividualP individual) override;

    // Declares "tsp.infile", "tsp.fitness" and "tsp.unit".
    void declareParameters(evo::ServicesP state) override;

    // Loads the problem file. As soon as its size line is read, "Permutation.size" becomes
    // the piece count and the population is built again. False, with an error reported to
    // the logger, when the file is not set, cannot be opened or is not a valid problem; the
    // problem loaded before stays.
    bool initialize(evo::ServicesP state) override;

    // The fitness of a layout as high as the problem's lower bound with its top row full:
    // every layout that scores at least this much is as low as any layout can be.
    std::optional<double> fitnessBound() const override;

    // What a layout at the bound proves.
    static constexpr const char* BoundReason = "equals the lower bound";
    std::string boundReason() const override { return BoundReason; }

    // The problem file, when "tsp.infile" names one.
    std::vector<std::string> inputFiles(evo::ServicesP state) const override;

    // The length of the orders of the problem loaded last: its pieces and turn tokens.
    std::size_t itemCount() const override { return classes.size(); }

    // The pieces by decreasing height, width, area and perimeter, in that order of orders;
    // pieces of equal measure in random order. Where pieces may turn, each of these once
    // with every piece standing (the tokens last) and once with every piece flat (first).
    std::vector<std::vector<std::int32_t>> startingOrders(evo::Randomizer& random) override;

    // Pieces of equal width and height share a class (the FillPlan's classes).
    std::int32_t itemClass(std::int32_t item) const override { return classes[static_cast<std::size_t>(item)]; }

    double setReference(const std::vector<std::int32_t>& order) override;
    std::optional<double> evaluate(const std::vector<std::int32_t>& order, std::size_t firstChanged,
                                   std::optional<double> limit) override;
    void accept(const std::vector<std::int32_t>& order, std::size_t firstChanged) override;
    std::unique_ptr<Prefix> newPrefix() override;
    void extend(const Prefix& parent, std::int32_t item, Prefix& child) override;
    std::optional<double> complete(const Prefix& prefix, const std::vector<std::int32_t>& rest,
                                   std::optional<double> limit) override;

    std::size_t views() const override { return lossless.views(); }
    std::unique_ptr<LosslessEvaluation::Prefix> newLosslessPrefix(std::size_t view) override;
    bool extendLossless(const LosslessEvaluation::Prefix& parent, std::int32_t item,
                        LosslessEvaluation::Prefix& child) override;
    std::uint64_t prefixKey(const LosslessEvaluation::Prefix& prefix) const override;
    std::size_t prefixScoreVariants() const override { return 2; }
    double prefixScore(const LosslessEvaluation::Prefix& prefix, std::size_t variant) const override;

    // The pieces by decreasing height in `view` (view 0: height, view 1: width), ties in
    // random order.
    std::vector<std::int32_t> preferredOrder(std::size_t view, evo::Randomizer& random) override;

    std::vector<std::int32_t> viewOrder(std::size_t view, const std::vector<std::int32_t>& sequence) const override;

    // The problem loaded last.
    const Problem& problem() const { return loaded; }

    // The best lower bound of the problem loaded last, found once as it loaded.
    const LowerBound& lowerBound() const { return bound; }

    // The path of the problem file loaded last; empty before the first load.
    const std::string& problemFile() const { return loadedPath; }

    // Whether `piece`, moved to `position`, fits the strip among the `placed` pieces.
    bool fitsAt(const parquo_graphics::Polygon& piece, parquo_graphics::Polygon::Point position,
                const std::vector<parquo_graphics::Polygon>& placed) const;

private:
    // The largest used cells key of a layout that is not worse than `limit`; the largest
    // key of all without a limit.
    std::uint64_t maxKeyFor(std::optional<double> limit);

    // The fitness of a complete layout with used cells key `key`.
    double fitnessOfKey(std::uint64_t key) const;

    // The number of pieces among the first `position` items of `order`.
    std::size_t piecesBefore(const std::vector<std::int32_t>& order, std::size_t position) const;

    // The fitness of `order` laid out in full by the fill, or nothing when its used cells
    // key passed `maxKey`: how prefixes with turn tokens are completed.
    std::optional<double> fillInFull(const std::vector<std::int32_t>& order, std::uint64_t maxKey);

    Problem loaded;
    // NOTE: asked for at every generation by the stop at the bound, so found once.
    LowerBound bound;
    std::unique_ptr<FillPlan> plan;
    // NOTE: the fill pieces of an order with turn tokens, decoded in the same memory each time.
    std::vector<std::int32_t> filled;
    IncrementalFill incremental;
    LosslessFill lossless;
    std::vector<std::int32_t> classes;
    // No layout needs more cells up to its top row than the strip width times all heights.
    std::uint64_t keyCeiling = 0;
    // NOTE: the limit changes far less often than orders are evaluated, so its key is kept.
    std::optional<double> keptLimit;
    std::uint64_t keptMaxKey = 0;
    // NOTE: every evaluation lays out in the same working memory, so a run allocates none
    // for its layouts; one operator evaluates on one thread at a time.
    BottomLeftFiller filler;
    std::string loadedPath;
    FitnessMeasure measure = FitnessMeasure::Percent;
};

using ParquoEvalOpP = std::shared_ptr<ParquoEvalOp>;

// The layout of `order` on the problem `evalOp` loaded.
parquo_graphics::GraphicsStructP bottomLeftFill(const std::shared_ptr<const ParquoEvalOp>& evalOp,
                                                const std::vector<std::int32_t>& order);

// The fitness of that layout.
double layoutFitness(const std::shared_ptr<const ParquoEvalOp>& evalOp, const std::vector<std::int32_t>& order);

}  // namespace parquo
