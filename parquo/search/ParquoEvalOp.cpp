/*
 * Implements the strip-packing evaluation operator. initialize must succeed before any evaluation:
 * it reads the parameters and the problem file, resizes and rebuilds the population to the order
 * length, and prepares the lower bound, the FillPlan, the item classes, the key ceiling and both
 * fill cores. Each scoring path takes one of two routes. If the plan has no turn tokens, an order
 * of pieces goes straight to a fill core. Otherwise the plan first decodes the order into fill
 * pieces in the shared `filled` buffer. Either way, plan->fitness turns the resulting
 * PlacementOutcome into a score under the chosen measure. Fitness limits become a largest
 * used-cells key through maxKeyFor, so fills can stop early.
 */
#include "parquo/search/ParquoEvalOp.h"

#include "evo/core/InputFile.h"
#include "evo/core/Randomizer.h"
#include "evo/core/Services.h"
#include "evo/permutation/Permutation.h"
#include "evo/population/FitnessMax.h"
#include "evo/population/Individual.h"
#include "evo/population/Population.h"
#include "parquo/files/ProblemReader.h"
#include "parquo/layout/BottomLeftFill.h"
#include "parquo/layout/LowerBound.h"

#include <algorithm>
#include <fstream>
#include <limits>
#include <map>
#include <numeric>
#include <optional>
#include <string>

namespace parquo {

namespace {

// Parameter names shared by declareParameters, initialize and inputFiles.
const char* const ProblemFileKey = "tsp.infile";
const char* const FitnessKey = "tsp.fitness";
const char* const UnitKey = "tsp.unit";

}  // namespace

evo::FitnessP ParquoEvalOp::evaluate(evo::IndividualP individual)
{
    // A FitnessMax, so a higher layout score ranks the individual higher.
    auto fitness = std::make_shared<evo::FitnessMax>();
    const auto& order = static_cast<const evo::Permutation::Permutation&>(*(*individual)[0]).indices;
    // In a plain plan the order indexes the loaded pieces directly. Otherwise it is decoded into
    // fill pieces of the plan's fill problem and scored as a cut.
    if (plan->plain()) {
        fitness->assign(layoutFitness(loaded, filler.place(loaded, order), measure));
    } else {
        plan->decode(order, filled);
        fitness->assign(plan->fitness(filler.place(plan->fillProblem(), filled), measure));
    }
    return fitness;
}

void ParquoEvalOp::declareParameters(evo::ServicesP state)
{
    const evo::RegistryP registry = state->registry();
    registry->declare(ProblemFileKey, std::string(), evo::ParamKind::Text, "");
    registry->declare(FitnessKey, std::string("percent"), evo::ParamKind::Text,
                      "how a layout scores: 'percent', the whole percent of the used strip the pieces cover, or "
                      "'fine', the same unrounded with the top row counting only its covered cells (default: "
                      "percent)");
    registry->declare(UnitKey, std::string(), evo::ParamKind::Text,
                      "the length a cell stands for, shown beside sizes and heights; replaces the problem file's "
                      "(default: the problem file's)");
}

bool ParquoEvalOp::initialize(evo::ServicesP state)
{
    const evo::RegistryP registry = state->registry();
    const evo::LoggerP logger = state->logger();
    // The file must be set explicitly; the declared empty default never counts as a path.
    if (!registry->isOverridden(ProblemFileKey)) {
        logger->error("Error: no input file defined for TSP! (parameter 'tsp.infile'");
        return false;
    }
    const std::string measureName = registry->read<std::string>(FitnessKey);
    if (measureName != "percent" && measureName != "fine") {
        logger->error("Error: tsp.fitness must be 'percent' or 'fine', found '" + measureName + "'");
        return false;
    }
    // Any name other than the two checked above has already returned false, so this choice is
    // binary.
    measure = measureName == "fine" ? FitnessMeasure::Fine : FitnessMeasure::Percent;
    const std::string path = registry->read<std::string>(ProblemFileKey);
    // NOTE: checked before opening, since opening a pipe waits for a writer.
    if (const std::optional<std::string> refusal = evo::inputFileRefusal(path)) {
        logger->error("Error: " + path + ": " + *refusal);
        return false;
    }
    std::ifstream in(path);
    if (!in) {
        logger->error("Error: can't open input file " + path);
        return false;
    }
    try {
        // NOTE: the population is rebuilt as soon as the size is known, before the pieces
        // are read, so its permutations have the problem's length.
        loaded = readProblem(in, path, [&](std::int32_t pieceCount) {
            registry->modify("Permutation.size", static_cast<std::uint32_t>(pieceCount));
            state->population()->build(state);
        });
    } catch (const ProblemFileError& error) {
        logger->error(std::string("Error: ") + error.what());
        return false;
    }
    if (registry->isOverridden(UnitKey)) {
        const std::string unit = registry->read<std::string>(UnitKey);
        // NOTE: an empty entry, as a parameter dump holds it, names no unit.
        const std::optional<std::string> refusal = unit.empty() ? std::nullopt : unitRefusal(unit);
        if (refusal) {
            logger->error("Error: tsp.unit: " + *refusal);
            return false;
        }
        loaded.unit = unit;
    }
    // The path, bound, plan and cores are set only once every check has passed.
    loadedPath = path;
    bound = bestLowerBound(loaded);
    plan = std::make_unique<FillPlan>(loaded);
    // The classes cover every order item, pieces then turn tokens, so their count is the order
    // length. If it equals the piece count there are no tokens and the earlier rebuild already has
    // the right size.
    classes = plan->itemClasses();
    // NOTE: an order holds a turn token for every piece that may turn, so the permutations
    // are built again once that is known.
    if (classes.size() != loaded.pieces.size()) {
        registry->modify("Permutation.size", static_cast<std::uint32_t>(classes.size()));
        state->population()->build(state);
    }
    const Problem& fillProblem = plan->fillProblem();
    // With tokens a piece may stand on its longer side, so the larger dimension is summed. For
    // example, heights 3 and 5 on a strip of width 10 give a ceiling of 80.
    std::uint64_t heights = 0;
    for (const parquo_graphics::Polygon& piece : fillProblem.pieces)
        heights += static_cast<std::uint64_t>(plan->hasTokens() ? std::max(piece.width, piece.height) : piece.height);
    keyCeiling = heights * static_cast<std::uint64_t>(fillProblem.stripWidth);
    // A kept key was derived from the previous problem's width and fitness, so it must be dropped.
    keptLimit.reset();
    incremental.reset(fillProblem, loaded.pieces.size());
    // When pieces may turn, the lossless core is reset with an empty problem and no classes. Only
    // plain problems are given to it.
    if (plan->hasTokens())
        lossless.reset(Problem{}, {});
    else
        lossless.reset(fillProblem, classes);
    return true;
}

std::optional<double> ParquoEvalOp::fitnessBound() const
{
    // A bound height below 1 gives nothing to compare against, so no fitness bound is reported.
    if (bound.height < 1)
        return std::nullopt;
    // A layout as high as the bound with its top row full: a lower layout there is none,
    // and one of this height scores as much or more.
    const Problem& fillProblem = plan->fillProblem();
    PlacementOutcome best;
    // NOTE: the bound is a used length; the fill reaches it at that length less the margins
    // and with the kerf above its top pieces.
    best.usedHeight = static_cast<std::uint32_t>(
        plan->plain() ? bound.height : bound.height - loaded.margins.start - loaded.margins.end + loaded.kerf);
    // A full top row is the most a layout of this height can score under the fine measure.
    best.topRowCells = static_cast<std::uint32_t>(fillProblem.stripWidth);
    return plan->fitness(best, measure);
}

std::vector<std::string> ParquoEvalOp::inputFiles(evo::ServicesP state) const
{
    const evo::RegistryP registry = state->registry();
    if (!registry->isOverridden(ProblemFileKey))
        return {};
    // Only a file named explicitly is reported.
    return {registry->read<std::string>(ProblemFileKey)};
}

namespace {

using Measure = std::int64_t (*)(const parquo_graphics::Polygon&);

std::int64_t heightOf(const parquo_graphics::Polygon& piece) { return piece.height; }
std::int64_t widthOf(const parquo_graphics::Polygon& piece) { return piece.width; }
std::int64_t areaOf(const parquo_graphics::Polygon& piece) { return std::int64_t{piece.width} * piece.height; }
std::int64_t perimeterOf(const parquo_graphics::Polygon& piece) { return std::int64_t{piece.width} + piece.height; }

// The pieces of `problem` by decreasing `measureOf`, ties in random order.
std::vector<std::int32_t> decreasingOrder(const Problem& problem, Measure measureOf, evo::Randomizer& random)
{
    const std::size_t count = problem.pieces.size();
    std::vector<std::int32_t> order(count);
    std::iota(order.begin(), order.end(), 0);
    // NOTE: every order draws its own shuffle, from the last position down, before it
    // is sorted, so that the ties of each order fall at random and a seed repeats them.
    for (std::size_t k = count; k > 1; --k)
        std::swap(order[k - 1], order[static_cast<std::size_t>(random.uniformIndex(static_cast<std::int32_t>(k)))]);
    // Records each piece's shuffled position. For example, heights [4,2,4] shuffled to [2,0,1]
    // give placeOf[2]=0, placeOf[0]=1 and placeOf[1]=2. The sort then yields [2,0,1]: both
    // height-4 pieces in shuffled order, then piece 1.
    std::vector<std::size_t> placeOf(count);
    for (std::size_t k = 0; k < count; ++k)
        placeOf[static_cast<std::size_t>(order[k])] = k;
    // Ties keep their shuffled places, as a stable sort would.
    std::sort(order.begin(), order.end(), [&](std::int32_t a, std::int32_t b) {
        const std::int64_t measureA = measureOf(problem.pieces[static_cast<std::size_t>(a)]);
        const std::int64_t measureB = measureOf(problem.pieces[static_cast<std::size_t>(b)]);
        // Ties are broken by shuffled position, so the comparison is a strict weak ordering and
        // the plain sort never sees two items as equal.
        return measureA > measureB
               || (measureA == measureB && placeOf[static_cast<std::size_t>(a)] < placeOf[static_cast<std::size_t>(b)]);
    });
    return order;
}

}  // namespace

std::vector<std::vector<std::int32_t>> ParquoEvalOp::startingOrders(evo::Randomizer& random)
{
    std::vector<std::vector<std::int32_t>> orders;
    // Each measure draws its own shuffle from `random` in turn, so the same seed reproduces all
    // four orders.
    for (const Measure measureOf : {heightOf, widthOf, areaOf, perimeterOf}) {
        orders.push_back(decreasingOrder(loaded, measureOf, random));
        if (!plan->hasTokens())
            continue;
        // Turn tokens are the item numbers from the piece count up to the class count minus one.
        // For example, 5 pieces with 2 turnable ones give tokens 5 and 6.
        std::vector<std::int32_t> tokens(classes.size() - loaded.pieces.size());
        std::iota(tokens.begin(), tokens.end(), static_cast<std::int32_t>(loaded.pieces.size()));
        std::vector<std::int32_t> flat = tokens;
        flat.insert(flat.end(), orders.back().begin(), orders.back().end());
        // Each measure yields two orders: the pieces followed by the tokens, and the tokens
        // followed by the pieces. That makes eight orders with tokens and four without.
        orders.back().insert(orders.back().end(), tokens.begin(), tokens.end());
        orders.push_back(std::move(flat));
    }
    return orders;
}

std::optional<double> ParquoEvalOp::fillInFull(const std::vector<std::int32_t>& order, std::uint64_t maxKey)
{
    plan->decode(order, filled);
    // The filler's working memory is sized for the fill problem before this order is laid out from
    // its first piece.
    filler.clear(plan->fillProblem(), filled.size());
    filler.lookAhead(filled.data(), filled.size(), 0);
    filler.placeRange(filled.data(), 0, filled.size(), maxKey);
    // An infeasible layout is still scored, and a key beyond `maxKey` is treated as a cut-off only
    // when the layout was feasible.
    if (filler.outcome().feasible && filler.key() > maxKey)
        return std::nullopt;
    return plan->fitness(filler.outcome(), measure);
}

// NOTE: with turn tokens the incremental fill lays out the fill pieces an order decodes to;
// two orders that agree before an item decode alike up to the pieces before it.
double ParquoEvalOp::setReference(const std::vector<std::int32_t>& order)
{
    // Without tokens, order items are the fill pieces themselves, so no decode is needed.
    if (!plan->hasTokens())
        return plan->fitness(incremental.setReference(order), measure);
    plan->decode(order, filled);
    return plan->fitness(incremental.setReference(filled), measure);
}

std::optional<double> ParquoEvalOp::evaluate(const std::vector<std::int32_t>& order, std::size_t firstChanged,
                                             std::optional<double> limit)
{
    std::optional<PlacementOutcome> outcome;
    if (!plan->hasTokens()) {
        outcome = incremental.evaluate(order, firstChanged, maxKeyFor(limit));
    } else {
        plan->decode(order, filled);
        // Tokens are not laid out, so the changed position is converted to a count of fill pieces.
        // For example, in [5,0,6,1,2] with firstChanged 3, only piece 0 comes before it, giving 1.
        outcome = incremental.evaluate(filled, piecesBefore(order, firstChanged), maxKeyFor(limit));
    }
    if (!outcome)
        return std::nullopt;
    return plan->fitness(*outcome, measure);
}

void ParquoEvalOp::accept(const std::vector<std::int32_t>& order, std::size_t firstChanged)
{
    if (!plan->hasTokens()) {
        incremental.accept(order, firstChanged);
        return;
    }
    plan->decode(order, filled);
    // The decoded order and piece count here must match those of the preceding evaluate for the
    // fill core to keep the right layout.
    incremental.accept(filled, piecesBefore(order, firstChanged));
}

std::size_t ParquoEvalOp::piecesBefore(const std::vector<std::int32_t>& order, std::size_t position) const
{
    const auto pieceCount = static_cast<std::int32_t>(loaded.pieces.size());
    // Items below the piece count are pieces and the rest are tokens, so counting the smaller
    // items counts pieces.
    return static_cast<std::size_t>(std::count_if(order.begin(), order.begin() + static_cast<std::ptrdiff_t>(position),
                                                  [&](std::int32_t item) { return item < pieceCount; }));
}

namespace {

// A prefix of an order as the layout core keeps it; with turn tokens, its items, laid out
// in full when it is completed.
struct LayoutPrefix : evo::Permutation::OrderEvaluation::Prefix {
    // Used only when the plan has no turn tokens.
    IncrementalFill::Prefix layout;
    // Used only with turn tokens, holding the items chosen so far in order.
    std::vector<std::int32_t> items;
};

}  // namespace

std::unique_ptr<evo::Permutation::OrderEvaluation::Prefix> ParquoEvalOp::newPrefix()
{
    auto prefix = std::make_unique<LayoutPrefix>();
    // With tokens the prefix starts as an empty item list and its layout is never touched.
    if (!plan->hasTokens())
        incremental.startPrefix(prefix->layout);
    return prefix;
}

void ParquoEvalOp::extend(const Prefix& parent, std::int32_t item, Prefix& child)
{
    const auto& from = static_cast<const LayoutPrefix&>(parent);
    auto& to = static_cast<LayoutPrefix&>(child);
    if (plan->hasTokens()) {
        // Parent and child may be the same object; then the item is just appended in place.
        if (&to != &from)
            to.items = from.items;
        to.items.push_back(item);
        return;
    }
    incremental.extend(from.layout, item, to.layout);
}

std::optional<double> ParquoEvalOp::complete(const Prefix& prefix, const std::vector<std::int32_t>& rest,
                                             std::optional<double> limit)
{
    const auto& from = static_cast<const LayoutPrefix&>(prefix);
    if (plan->hasTokens()) {
        // The prefix items followed by `rest` form a whole order, laid out from the start.
        std::vector<std::int32_t> order = from.items;
        order.insert(order.end(), rest.begin(), rest.end());
        return fillInFull(order, maxKeyFor(limit));
    }
    const std::optional<PlacementOutcome> outcome = incremental.complete(from.layout, rest, maxKeyFor(limit));
    if (!outcome)
        return std::nullopt;
    return plan->fitness(*outcome, measure);
}

namespace {

// A layout without loss as the layout core keeps it.
struct LosslessPrefix : evo::Permutation::LosslessEvaluation::Prefix {
    LosslessFill::State layout;
};

}  // namespace

std::unique_ptr<evo::Permutation::LosslessEvaluation::Prefix> ParquoEvalOp::newLosslessPrefix(std::size_t view)
{
    auto prefix = std::make_unique<LosslessPrefix>();
    lossless.start(prefix->layout, view);
    return prefix;
}

bool ParquoEvalOp::extendLossless(const LosslessEvaluation::Prefix& parent, std::int32_t item,
                                  LosslessEvaluation::Prefix& child)
{
    return lossless.extend(static_cast<const LosslessPrefix&>(parent).layout, item,
                           static_cast<LosslessPrefix&>(child).layout);
}

std::uint64_t ParquoEvalOp::prefixKey(const LosslessEvaluation::Prefix& prefix) const
{
    return lossless.key(static_cast<const LosslessPrefix&>(prefix).layout);
}

double ParquoEvalOp::prefixScore(const LosslessEvaluation::Prefix& prefix, std::size_t variant) const
{
    return LosslessFill::score(static_cast<const LosslessPrefix&>(prefix).layout, variant);
}

std::vector<std::int32_t> ParquoEvalOp::preferredOrder(std::size_t view, evo::Randomizer& random)
{
    // View 0 orders by height; any other view orders by width.
    return decreasingOrder(loaded, view == 0 ? heightOf : widthOf, random);
}

std::vector<std::int32_t> ParquoEvalOp::viewOrder(std::size_t view, const std::vector<std::int32_t>& sequence) const
{
    return lossless.order(view, sequence);
}

double ParquoEvalOp::fitnessOfKey(std::uint64_t key) const
{
    PlacementOutcome outcome;
    outcome.placedCount = loaded.pieces.size();
    if (key > 0) {
        const auto width = static_cast<std::uint64_t>(plan->fillProblem().stripWidth);
        // Key 23 on a strip of width 10 gives height (23−1)/10+1 = 3 and 23−20 = 3 cells in the
        // top row. Key 0 leaves the outcome at its defaults.
        const std::uint64_t height = (key - 1) / width + 1;
        outcome.usedHeight = static_cast<std::uint32_t>(height);
        outcome.topRowCells = static_cast<std::uint32_t>(key - (height - 1) * width);
    }
    return plan->fitness(outcome, measure);
}

std::uint64_t ParquoEvalOp::maxKeyFor(std::optional<double> limit)
{
    constexpr std::uint64_t NoLimit = std::numeric_limits<std::uint64_t>::max();
    if (!limit)
        return NoLimit;
    // The kept key is reused only when the same limit value is asked for again.
    if (keptLimit == limit)
        return keptMaxKey;
    // The fitness of a layout falls as its key grows, so the keys not worse than the limit
    // run from 1 up to some largest one, found by halving.
    const auto notWorse = [&](std::uint64_t key) { return !(fitnessOfKey(key) < *limit); };
    std::uint64_t maxKey = 0;
    // If there is no ceiling, or even the largest possible key is not worse, there is nothing to
    // cut. If key 1 is already worse, maxKey stays 0.
    if (keyCeiling == 0 || notWorse(keyCeiling)) {
        maxKey = NoLimit;
    } else if (notWorse(1)) {
        std::uint64_t good = 1;
        std::uint64_t bad = keyCeiling;
        // Loop invariant: `good` is not worse and `bad` is worse. For example, with good=1 and
        // bad=80, the first middle is 40.
        while (bad - good > 1) {
            const std::uint64_t middle = good + (bad - good) / 2;
            (notWorse(middle) ? good : bad) = middle;
        }
        maxKey = good;
    }
    keptLimit = limit;
    keptMaxKey = maxKey;
    return maxKey;
}

bool ParquoEvalOp::fitsAt(const parquo_graphics::Polygon& piece, parquo_graphics::Polygon::Point position,
                          const std::vector<parquo_graphics::Polygon>& placed) const
{
    // Delegates to the problem-level check, applied to the loaded problem.
    return parquo::fitsAt(loaded, piece, position, placed);
}

parquo_graphics::GraphicsStructP bottomLeftFill(const std::shared_ptr<const ParquoEvalOp>& evalOp,
                                                const std::vector<std::int32_t>& order)
{
    // Lays out the order on the operator's loaded problem.
    return bottomLeftFill(evalOp->problem(), order);
}

double layoutFitness(const std::shared_ptr<const ParquoEvalOp>& evalOp, const std::vector<std::int32_t>& order)
{
    // Scores the order on the operator's loaded problem.
    return layoutFitness(evalOp->problem(), order);
}

}  // namespace parquo
