#pragma once

#include "evo/ordersearch/ExactPhase.h"
#include "evo/ordersearch/OrderSearch.h"

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <vector>

namespace evo {
namespace Permutation {

// Beam search over prefixes of orders, its children ranked by rollouts (a pilot method in
// the manner of Duin and Voss 1999, in a beam as Ow and Morton 1988), then late acceptance
// hill climbing from the best order it found. It needs an evaluator that offers
// OrderEvaluation with prefixes, and refuses to start without one. A problem with few
// orders has them all tried first (OrderSearch).
//
// The phases take shares of the run: of its evaluations when "term.eval" limits it, so
// that a seed repeats the run exactly, else of its seconds, "term.seconds".
//   1. Every deme evaluates the evaluator's starting orders; the first "rollouts" of them
//      are the rollout policies, and the best order met so far is the deme's incumbent.
//   2. Exact phase ("exact" 1), when the evaluator offers LosslessEvaluation with some view
//      and the run has a limit: a search for a lossless order (ExactPhase, its starts
//      completed by the starting orders), for min(0.8, max(0.2, 40 / items)) of the run or
//      until it ends, five prefixes tried counting as one evaluation. A lossless
//      order found has the best fitness there is: the search proves it optimal
//      (Services::proveOptimal, ExactSearchClosed). A generation tries 2,000 prefixes.
//   3. Beam phase: beams of width 1, 2, 4, ... each from the empty prefix. A node is a
//      prefix; its children append one item of each class the prefix lacks. A child is
//      scored by completing it with the items it lacks in the order of each policy, the best
//      of these rollouts; a rollout certainly worse than the width-th best child so far stops
//      early. The best "width" children of a depth (ties at random) form the next depth; every
//      rollout is a whole order, offered as the incumbent. A generation expands one depth.
//      The phase ends when its share of the run left after the exact phase is over, the
//      beam under way then abandoned, or after the beam of width "maxwidth".
//   4. Walk phase: every individual walks from the incumbent (OrderWalk, late acceptance),
//      "steps" moves a generation, as LocalSearch does.
// The first individual of a deme holds the incumbent during the beam phase.
//
// Parameters (keys under "BeamSearch"):
//   exact       (1)      1: the exact phase first; 0: none
//   share       (0.5)    share of the run left after the exact phase for the beam phase, 0 to 1
//   rollouts    (4)      starting orders used as rollout policies, at least 1
//   maxwidth    (0)      width of the last beam; 0: widths grow while the share lasts, which
//                        needs "term.eval" or "term.seconds"
//   insertprob  (0.5)    chance of an insertion move rather than a swap
//   history     (1000)   late acceptance history length; 0 accepts moves not worse
//   kickmoves   (0)      random moves of a kick; 0 for no kicks
//   kickafter   (20000)  evaluations without a better current order before a kick
//   steps       (1000)   moves of every walk in one generation
class BeamSearch : public OrderSearch {
public:
    // The reason the search gives when its exact phase found a lossless order.
    static constexpr const char* ExactSearchClosed = "the exact search closed";

    BeamSearch();

    bool stepDeme(ServicesP state, DemeP deme) override;

    // Reads the parameters; logs and throws InitError for a value out of range, for an
    // evaluator without OrderEvaluation and for a beam without any limit.
    bool initialize(ServicesP state) override;

    void declareParameters(ServicesP state) override;

private:
    // A prefix of the beam: the evaluator's state after it, its items, and the items it
    // lacks in the order of each rollout policy.
    struct Node {
        std::unique_ptr<OrderEvaluation::Prefix> state;
        std::vector<std::int32_t> prefix;
        std::vector<std::vector<std::int32_t>> rest;
    };

    // A scored child of a node, and a random tag that breaks ties.
    struct Child {
        double score;
        std::int32_t tie;
        std::size_t node;
        std::int32_t item;
    };

    // One deme's search.
    struct DemeBeam {
        bool started = false;
        bool searching = true;
        bool walksStarted = false;
        std::vector<std::vector<std::int32_t>> policies;
        std::vector<Node> level;
        std::size_t depth = 0;
        std::uint64_t width = 1;
        std::vector<std::int32_t> best;
        double bestValue = 0.0;
        // Where the exact phase and the beam phase end, in the measure of progress.
        std::unique_ptr<ExactPhase> exact;
        double exactEnd = 0.0;
        double beamEnd = 0.0;
    };

    // Evaluates the starting orders, starts the exact phase when it may find something, and
    // the first beam.
    void start(const ServicesP& state, const DemeP& deme, DemeBeam& beam);

    // Searches on in the exact phase for a generation, and ends the phase when it is over.
    void advanceExact(const ServicesP& state, DemeBeam& beam);

    // Sets where the beam phase ends: after its share of what is left of the run.
    void startBeamPhase(const ServicesP& state, DemeBeam& beam) const;

    // A new beam of the current width from the empty prefix.
    void restartBeam(DemeBeam& beam) const;

    // Expands the beam's current depth; false when the phase's time ran out first.
    bool expand(const ServicesP& state, DemeBeam& beam);

    // Scores the children of the current depth by their rollouts, keeping the best "width"
    // of them and offering every rollout as the incumbent; false when the phase's time ran
    // out first.
    bool scoreChildren(const ServicesP& state, DemeBeam& beam);

    // Makes the kept children the beam's next depth.
    void descend(DemeBeam& beam);

    // Expands one depth of the beam; after the last depth, starts the beam of twice the
    // width, or ends the phase.
    void advanceBeam(const ServicesP& state, DemeBeam& beam);

    // Gives the deme's first individual the incumbent when it is better.
    void holdIncumbent(const DemeP& deme, const DemeBeam& beam) const;

    // Every individual walks "steps" moves, the first time from the incumbent.
    void advanceWalks(const ServicesP& state, const DemeP& deme, DemeBeam& beam);

    // The length of the run the phases share: "term.eval" when it limits the run, else
    // "term.seconds"; 0 without either.
    double runLength() const;

    // How far the run has come in that measure: its evaluations, or its seconds.
    double progress(const ServicesP& state) const;

    // Whether the beam phase's share of the run is over.
    bool phaseIsOver(const ServicesP& state, const DemeBeam& beam) const;

    // Whether `a` ranks before `b`: a better score, or an equal one with a higher tag.
    bool ranksBefore(const Child& a, const Child& b) const;

    bool exactPhase = true;
    double share = 0.5;
    std::uint32_t rollouts = 4;
    std::uint32_t maxWidth = 0;
    std::map<const Deme*, DemeBeam> beams;
    std::unique_ptr<OrderEvaluation::Prefix> scratch;
    std::vector<Child> children;
    std::vector<std::int32_t> rest;
    std::vector<std::int32_t> seen;
    std::int32_t stamp = 0;
};

}  // namespace Permutation
}  // namespace evo
