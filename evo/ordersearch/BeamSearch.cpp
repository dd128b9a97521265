/*
 * Runs one order search per deme through fixed stages, usually one step per generation: the
 * starting orders once, an optional exact phase, beam passes of doubling width, then
 * late-acceptance walks. Per-deme progress lives in a DemeBeam, kept in a map keyed by the deme's
 * address. The buffers children, rest, seen, stamp and scratch are shared by all demes and
 * refilled on each call. Phase ends are absolute points on one progress measure: evaluations under
 * term.eval, seconds otherwise. Every evaluation made is passed to count, and the deme's first
 * individual holds the best order met until the walks begin.
 */
#include "evo/ordersearch/BeamSearch.h"

#include "evo/core/EvaluateOp.h"
#include "evo/core/InitError.h"
#include "evo/core/Services.h"
#include "evo/core/StopCheck.h"
#include "evo/population/Deme.h"
#include "evo/population/Fitness.h"
#include "evo/population/Individual.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <string>

namespace evo {
namespace Permutation {

BeamSearch::BeamSearch() : OrderSearch("BeamSearch") {}

namespace {

// Prefixes the exact phase tries in one generation.
constexpr std::uint64_t ExactPrefixesPerGeneration = 2000;

// Prefixes the exact phase tries in the time of one evaluation, about, on problems of tens
// to hundreds of items.
constexpr double ExactPrefixesPerEvaluation = 5.0;

}  // namespace

void BeamSearch::declareParameters(ServicesP state)
{
    declareParameter(state, "exact", std::uint32_t{1}, ParamKind::UnsignedInt,
                     "1: begin with an exact search for an order that loses nothing, when the evaluator offers one "
                     "and term.eval or term.seconds is set, for min(0.8, max(0.2, 40 / items)) of the run; 0: no "
                     "exact search");
    declareParameter(state, "share", 0.5, ParamKind::Double,
                     "share of the run (its evaluations, term.eval, or else its time, term.seconds) left after the "
                     "exact search for the beam phase, 0 to 1");
    declareParameter(state, "rollouts", std::uint32_t{4}, ParamKind::UnsignedInt,
                     "starting orders used as rollout policies, at least 1");
    declareParameter(state, "maxwidth", std::uint32_t{0}, ParamKind::UnsignedInt,
                     "width of the last beam; 0: widths grow while the share of the run lasts");
    WalkSettings defaults;
    defaults.history = 1000;
    defaults.kickAfter = 20000;
    declareWalkParameters(state, defaults, 1000, WalkKeys::WithKicks);
}

bool BeamSearch::initialize(ServicesP state)
{
    OrderSearch::initialize(state);
    readWalkParameters(state, WalkKeys::WithKicks);
    Logger& logger = *state->logger();
    if (!evaluatorOffersOrders())
        refuseConfiguration(logger, "Error: BeamSearch needs an evaluator that builds orders from prefixes "
                                    "(OrderEvaluation); this evaluator only evaluates whole orders");
    const auto exact = std::get<std::uint32_t>(*parameter(state, "exact"));
    if (exact > 1)
        refuseConfiguration(logger, "Error: BeamSearch.exact must be 0 or 1, found " + std::to_string(exact));
    exactPhase = exact == 1;
    share = std::get<double>(*parameter(state, "share"));
    // Written as a negation so that a NaN share, for which both comparisons are false, is refused
    // too.
    if (!(share >= 0.0 && share <= 1.0))
        refuseConfiguration(logger, "Error: BeamSearch.share must be from 0 to 1, found " + std::to_string(share));
    rollouts = std::get<std::uint32_t>(*parameter(state, "rollouts"));
    if (rollouts < 1)
        refuseConfiguration(logger, "Error: BeamSearch.rollouts must be at least 1, found 0");
    maxWidth = std::get<std::uint32_t>(*parameter(state, "maxwidth"));
    // phaseIsOver is never true without a run length, so with maxwidth 0 the widths would double
    // without end.
    if (maxWidth == 0 && runLength() <= 0.0)
        refuseConfiguration(logger, "Error: BeamSearch needs a time limit (term.seconds) or a largest beam width "
                                    "(BeamSearch.maxwidth)");
    // Per-deme state and the shared scratch prefix are dropped so that a second initialize starts
    // every deme afresh. scratch is made again lazily in scoreChildren.
    beams.clear();
    scratch.reset();
    return true;
}

double BeamSearch::runLength() const
{
    // term.eval wins when both limits are set: term.eval 10000 with term.seconds 60 gives 10000,
    // and every phase end then counts evaluations.
    return runEvaluations > 0 ? static_cast<double>(runEvaluations) : runSeconds;
}

double BeamSearch::progress(const ServicesP& state) const
{
    return runEvaluations > 0 ? static_cast<double>(evaluationsSoFar(state)) : state->elapsedTime();
}

bool BeamSearch::phaseIsOver(const ServicesP& state, const DemeBeam& beam) const
{
    // With no run length this is always false, so only maxwidth can then end the beam phase.
    return runLength() > 0.0 && progress(state) >= beam.beamEnd;
}

bool BeamSearch::ranksBefore(const Child& a, const Child& b) const
{
    // Used as the heap's less-than, so the heap front is the child that ranks before no other, the
    // worst kept. Equal scores fall to the random tag.
    return direction->isBetter(a.score, b.score) || (!direction->isBetter(b.score, a.score) && a.tie > b.tie);
}

void BeamSearch::start(const ServicesP& state, const DemeP& deme, DemeBeam& beam)
{
    beam.started = true;
    // The incumbent starts as the first individual's own order and fitness, so a starting order
    // replaces it only when strictly better.
    const IndividualP& first = (*deme)[0];
    beam.best = orderOf(first);
    beam.bestValue = fitnessOf(state, first);
    beam.policies = evaluation->startingOrders(*state->randomizer());
    StopCheck stop(*state);
    std::uint64_t evaluated = 0;
    for (const std::vector<std::int32_t>& order : beam.policies) {
        // Checked before each evaluation. A limit reached here leaves later starting orders
        // unevaluated, but they are still kept as policies.
        if (stop.due())
            break;
        const double value = evaluateFully(order);
        ++evaluated;
        if (direction->isBetter(value, beam.bestValue)) {
            beam.best = order;
            beam.bestValue = value;
        }
    }
    count(state, evaluated);
    const std::size_t items = evaluation->itemCount();
    // A single item, or no starting order to roll out, leaves nothing to search, and the deme goes
    // straight to the walks.
    beam.searching = items > 1 && !beam.policies.empty();
    auto* lossless = dynamic_cast<LosslessEvaluation*>(evaluator.get());
    if (exactPhase && beam.searching && runLength() > 0.0 && lossless && lossless->views() > 0) {
        beam.exact = std::make_unique<ExactPhase>(
            *evaluation, [this](const std::vector<std::int32_t>& order) { return evaluateFully(order); }, *lossless,
            beam.policies, *state->randomizer());
        // An absolute point on the progress measure, counted from the start of the run. With 100
        // items, 40/100 = 0.4, so under term.eval 10000 the phase ends at 4000 evaluations. With
        // 20 items, 2 is capped at 0.8; with 400 items, 0.1 is raised to 0.2.
        beam.exactEnd = std::min(0.8, std::max(0.2, 40.0 / static_cast<double>(items))) * runLength();
    } else {
        // Without an exact phase, the beam phase's end is set now, from the progress after the
        // starting orders.
        startBeamPhase(state, beam);
    }
    // Truncated only after the exact phase was made, so that phase is given every starting order
    // while the beam rolls out just the first rollouts of them.
    if (beam.policies.size() > rollouts)
        beam.policies.resize(rollouts);
    beam.width = 1;
    if (beam.searching)
        restartBeam(beam);
}

void BeamSearch::startBeamPhase(const ServicesP& state, DemeBeam& beam) const
{
    const double start = progress(state);
    // Takes share of what remains, not of the whole run: term.eval 10000, progress 4000 and share
    // 0.5 give 4000 + 0.5 * 6000 = 7000.
    beam.beamEnd = start + share * (runLength() - start);
}

void BeamSearch::advanceExact(const ServicesP& state, DemeBeam& beam)
{
    // NOTE: limited by evaluations, the phase counts prefixes as the evaluations they take
    // the time of, and tries as many as its share has left, so that its length depends on
    // counts alone.
    std::uint64_t prefixes = ExactPrefixesPerGeneration;
    // Prefixes already tried count at five per evaluation toward the phase's end. For example,
    // exactEnd 4000 with 3900 evaluations and 250 prefixes gives spent 3950 and 50 * 5 = 250
    // prefixes left, so this generation tries 250 instead of 2000.
    if (runEvaluations > 0) {
        const double spent = static_cast<double>(evaluationsSoFar(state))
                             + static_cast<double>(beam.exact->prefixesTried()) / ExactPrefixesPerEvaluation;
        const double left = std::max(0.0, beam.exactEnd - spent) * ExactPrefixesPerEvaluation;
        prefixes = std::min(prefixes, static_cast<std::uint64_t>(std::ceil(left)));
    }
    // In seconds, the stop check is also built with the exact phase's end.
    StopCheck stop = runEvaluations > 0 ? StopCheck(*state) : StopCheck(*state, beam.exactEnd);
    std::uint64_t offers = 0;
    // A budget of 0 skips the search, but still ends the phase below, since 0 is less than the
    // full 2000.
    const ExactPhase::Progress outcome =
        prefixes == 0 ? ExactPhase::Progress::Searching
                      : beam.exact->advance(prefixes, [&] { return stop.due(); },
                                            [&](const std::vector<std::int32_t>& order, double value) {
                                                // Each whole order the phase offers counts as one
                                                // evaluation and may replace the incumbent.
                                                ++offers;
                                                if (direction->isBetter(value, beam.bestValue)) {
                                                    beam.best = order;
                                                    beam.bestValue = value;
                                                }
                                            });
    count(state, offers);
    // A cut budget means the share ran out in this generation, so the phase ends even while it is
    // still searching.
    const bool phaseOver = prefixes < ExactPrefixesPerGeneration || stop.due();
    if (outcome == ExactPhase::Progress::Searching && !phaseOver)
        return;
    const LoggerP logger = state->logger();
    if (logger->accepts(3)) {
        const char* const ending = outcome == ExactPhase::Progress::Found          ? "found a lossless order"
                                   : outcome == ExactPhase::Progress::NoneLossless ? "proved that no order is lossless"
                                                                                   : "used up its share of the run";
        logger->log(3, std::string("BeamSearch: the exact search ") + ending + " after "
                           + std::to_string(beam.exact->prefixesTried()) + " prefixes, the longest lossless "
                           + std::to_string(beam.exact->deepest()) + " items, at " + std::to_string(beam.exact->budget())
                           + " discrepancies");
    }
    // Reset before the beam phase starts, so stepDeme finds no exact phase and moves on to the
    // beam in the same call.
    beam.exact.reset();
    startBeamPhase(state, beam);
    // Only a found lossless order proves optimality. Proving that none exists, or running out of
    // share, just hands over to the beam.
    if (outcome == ExactPhase::Progress::Found)
        state->proveOptimal(ExactSearchClosed);
}

void BeamSearch::restartBeam(DemeBeam& beam) const
{
    beam.level.clear();
    // The root holds an empty prefix and, as its rest, each policy's whole order.
    beam.level.push_back({evaluation->newPrefix(), {}, beam.policies});
    beam.depth = 0;
}

bool BeamSearch::expand(const ServicesP& state, DemeBeam& beam)
{
    // When time runs out mid-depth, the partly scored children are not descended into, and
    // advanceBeam then ends the phase.
    if (!scoreChildren(state, beam))
        return false;
    descend(beam);
    return true;
}

bool BeamSearch::scoreChildren(const ServicesP& state, DemeBeam& beam)
{
    // Made once and reused for every child's extended state; only kept children get their own
    // prefix in descend.
    if (!scratch)
        scratch = evaluation->newPrefix();
    // Indexed by item class, with one more entry than the item count. Each node takes a new stamp,
    // so it tries one item per class, and earlier marks need no clearing.
    seen.assign(evaluation->itemCount() + 1, -1);
    Randomizer& random = *state->randomizer();
    const auto worstFirst = [&](const Child& a, const Child& b) { return ranksBefore(a, b); };
    const auto better = [&](std::optional<double> a, std::optional<double> b) {
        // Picks the better of two optional scores; an empty one always loses.
        return !a || (b && direction->isBetter(*b, *a)) ? b : a;
    };
    children.clear();
    StopCheck stop(*state);
    bool inTime = true;
    for (std::size_t n = 0; n < beam.level.size() && inTime; ++n) {
        const Node& node = beam.level[n];
        ++stamp;
        // Every rest list of a node holds the same items the prefix lacks, so the first policy's
        // list gives the candidates, in its order.
        for (const std::int32_t item : node.rest.front()) {
            std::int32_t& mark = seen[static_cast<std::size_t>(evaluation->itemClass(item))];
            if (mark == stamp)
                continue;
            mark = stamp;
            // Checked before each child, so the phase's end can cut a depth off partway.
            if (phaseIsOver(state, beam)) {
                inTime = false;
                break;
            }
            evaluation->extend(*node.state, item, *scratch);
            const std::optional<double> worstKept =
                children.size() >= beam.width ? std::optional<double>(children.front().score) : std::nullopt;
            std::optional<double> score;
            std::uint64_t evaluations = 0;
            for (const std::vector<std::int32_t>& order : node.rest) {
                if (stop.due()) {
                    inTime = false;
                    break;
                }
                rest.clear();
                std::copy_if(order.begin(), order.end(), std::back_inserter(rest),
                             [&](std::int32_t other) { return other != item; });
                // The bound is the better of the worst kept score and this child's best rollout so
                // far. A rollout that beats only one of them changes neither the child's score nor
                // whether it is kept, so complete may stop early and return nothing.
                const std::optional<double> value = evaluation->complete(*scratch, rest, better(worstKept, score));
                ++evaluations;
                if (!value)
                    continue;
                // Every completed rollout is a whole order: the prefix, the item, then the rest in
                // the policy's order.
                if (direction->isBetter(*value, beam.bestValue)) {
                    beam.best = node.prefix;
                    beam.best.push_back(item);
                    beam.best.insert(beam.best.end(), rest.begin(), rest.end());
                    beam.bestValue = *value;
                }
                score = better(score, value);
            }
            count(state, evaluations);
            if (!inTime)
                break;
            // Skipped when every rollout was cut short, or when the score is strictly worse than
            // the worst kept. An equal score still enters, and the tag decides.
            if (!score || (worstKept && direction->isBetter(*worstKept, *score)))
                continue;
            // NOTE: the tag is drawn only for a child that may join the level, after its rollouts.
            children.push_back({*score, random.uniformIndex(32768), n, item});
            std::push_heap(children.begin(), children.end(), worstFirst);
            // pop_heap moves the worst to the back, so at most width children stay. With width 2
            // and scores 5, 7, 6 where higher is better, 5 is dropped.
            if (children.size() > beam.width) {
                std::pop_heap(children.begin(), children.end(), worstFirst);
                children.pop_back();
            }
        }
    }
    return inTime;
}

void BeamSearch::descend(DemeBeam& beam)
{
    std::vector<Node> next;
    next.reserve(children.size());
    for (const Child& child : children) {
        // Children refer to their parent by index into the old level, so the new level is built
        // apart and moved in only afterwards. Its nodes come in heap order, not in rank.
        const Node& parent = beam.level[child.node];
        Node node{evaluation->newPrefix(), parent.prefix, {}};
        // Each kept child gets a fresh prefix state rebuilt from its parent's, since scratch held
        // only the last child scored.
        evaluation->extend(*parent.state, child.item, *node.state);
        node.prefix.push_back(child.item);
        for (const std::vector<std::int32_t>& order : parent.rest) {
            node.rest.emplace_back();
            std::copy_if(order.begin(), order.end(), std::back_inserter(node.rest.back()),
                         [&](std::int32_t other) { return other != child.item; });
        }
        next.push_back(std::move(node));
    }
    beam.level = std::move(next);
    ++beam.depth;
}

void BeamSearch::advanceBeam(const ServicesP& state, DemeBeam& beam)
{
    // A depth cut short by the phase's end abandons the whole beam under way.
    if (phaseIsOver(state, beam) || !expand(state, beam)) {
        beam.searching = false;
        return;
    }
    // A beam is done when its level is empty or one item is left, since that item's completion was
    // already offered as a rollout. With 5 items, depths 0 to 3 are expanded, and after the fourth
    // descend 4 + 1 is not below 5.
    if (!beam.level.empty() && beam.depth + 1 < evaluation->itemCount())
        return;
    const LoggerP logger = state->logger();
    if (logger->accepts(3))
        logger->log(3, "BeamSearch: beam of width " + std::to_string(beam.width) + " done, best "
                           + std::to_string(beam.bestValue));
    beam.width *= 2;
    // With maxwidth 8 the widths run 1, 2, 4, 8; doubling to 16 ends the phase.
    if (maxWidth > 0 && beam.width > maxWidth)
        beam.searching = false;
    else
        restartBeam(beam);
}

void BeamSearch::holdIncumbent(const DemeP& deme, const DemeBeam& beam) const
{
    const IndividualP& first = (*deme)[0];
    // Only a strictly better incumbent is written; an equal value leaves the individual as it is.
    if (direction->isBetter(beam.bestValue, first->fitness->value()))
        hold(first, beam.best, beam.bestValue);
}

void BeamSearch::advanceWalks(const ServicesP& state, const DemeP& deme, DemeBeam& beam)
{
    std::vector<OrderWalk>& demeWalks = walksOf(deme);
    for (const IndividualP& individual : *deme) {
        OrderWalk& walk = demeWalks[individual->position];
        // On the first call every individual is set to the incumbent, and its walk starts there.
        if (!beam.walksStarted) {
            hold(individual, beam.best, beam.bestValue);
            walk.start(beam.best, beam.bestValue, walkSettings);
        } else if (!walk.started() || walk.best() != orderOf(individual)) {
            walk.start(orderOf(individual), fitnessOf(state, individual), walkSettings);
        }
        advance(state, individual, walk, walkSteps);
    }
    beam.walksStarted = true;
}

bool BeamSearch::stepDeme(ServicesP state, DemeP deme)
{
    prepare(state, deme);
    if (tryingEveryOrder(state, deme))
        return true;
    // Keyed by the deme's address, and made with default state on first use.
    DemeBeam& beam = beams[deme.get()];
    // 1. The starting orders, the exact phase and the first beam, once.
    if (!beam.started)
        start(state, deme, beam);
    // 2. The exact phase for a generation, while it lasts.
    if (beam.exact) {
        advanceExact(state, beam);
        holdIncumbent(deme, beam);
        // While the exact phase lasts, the generation ends here. Once the phase ended above, the
        // beam runs in the same call.
        if (beam.exact)
            return true;
    }
    // 3. One depth of the beam, while the phase lasts.
    if (beam.searching) {
        advanceBeam(state, beam);
        holdIncumbent(deme, beam);
        if (beam.searching)
            return true;
        // Frees the prefix states of a finished or abandoned beam before the walks take over in
        // this same generation.
        beam.level.clear();
    }
    // 4. The walks.
    advanceWalks(state, deme, beam);
    return true;
}

}  // namespace Permutation
}  // namespace evo
