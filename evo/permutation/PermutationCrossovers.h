#pragma once

#include "evo/core/Forward.h"
#include "evo/genotype/CrossoverOp.h"
#include "evo/permutation/Permutation.h"

#include <cstdint>
#include <string>
#include <vector>

namespace evo {

namespace Permutation {

using Indices = std::vector<std::int32_t>;

// The frame of every permutation crossover: one probability parameter under the
// operator's key ("crx.PMX") and a child written from the parents' index arrays. The
// parents must be permutations of one size; the child is neither of them.
class PermutationCrossover : public CrossoverOp {
public:
    bool breed(const GenotypeP& parent1, const GenotypeP& parent2, const GenotypeP& child) override;
    bool initialize(ServicesP state) final;
    void declareParameters(ServicesP state) final;

protected:
    explicit PermutationCrossover(std::string key);

    // Writes every position of `c` from `p1` and `p2`, drawing from `random`.
    virtual void mate(const Indices& p1, const Indices& p2, Indices& c, Randomizer& random) = 0;

    // Copies positions `first` to `last` of p1 into c and marks their values, the marks of
    // earlier crossovers cleared.
    void takeSegment(const Indices& p1, Indices& c, std::int32_t first, std::int32_t last);

    // Marks of values, reused from one crossover to the next.
    std::vector<char> marked;

private:
    std::string key;
};

// ---- segment and mapping

// Partially mapped crossover (Goldberg and Lingle 1985): a segment [c1, c2) from p1, the
// other positions from p2 through the segment's mapping.
class PermutationCrsPMX : public PermutationCrossover {
public:
    PermutationCrsPMX();

private:
    void mate(const Indices& p1, const Indices& p2, Indices& c, Randomizer& random) override;
    Indices mappedTo;
};

// Uniform partially mapped crossover (Cicirello and Smith 2000): n / 3 random positions of
// p1 are made to agree with p2 by exchanges.
class PermutationCrsUPMX : public PermutationCrossover {
public:
    PermutationCrsUPMX();

private:
    void mate(const Indices& p1, const Indices& p2, Indices& c, Randomizer& random) override;
    Indices positionInP2;
    Indices available;
    Indices slotOf;
};

// ---- order

// Order crossover (Davis 1985): a segment [c1, c2] from p1, the free positions filled
// from c2 + 1 on, wrapping around, with the other values in p2's order from c2 + 1 on.
class PermutationCrsOX : public PermutationCrossover {
public:
    PermutationCrsOX();

private:
    void mate(const Indices& p1, const Indices& p2, Indices& c, Randomizer& random) override;
};

// Order crossover without wrap-around: a segment [c1, c2] from p1, the free positions
// filled from the left with the other values in p2's order.
class PermutationCrsOX2 : public PermutationCrossover {
public:
    PermutationCrsOX2();

private:
    void mate(const Indices& p1, const Indices& p2, Indices& c, Randomizer& random) override;
};

// One-point order crossover: p1 up to a cut, then the other values in p2's order.
class PermutationCrsOPX : public PermutationCrossover {
public:
    PermutationCrsOPX();

private:
    void mate(const Indices& p1, const Indices& p2, Indices& c, Randomizer& random) override;
};

// ---- positions

// Position-based crossover (Syswerda 1991): each position from p1 with probability one
// half, the free ones filled from the left with the other values in p2's order.
class PermutationCrsPBX : public PermutationCrossover {
public:
    PermutationCrsPBX();

private:
    void mate(const Indices& p1, const Indices& p2, Indices& c, Randomizer& random) override;
};

// Order-based crossover (Syswerda 1991): p2, with a random set of values re-ordered as
// they stand in p1.
class PermutationCrsOBX : public PermutationCrossover {
public:
    PermutationCrsOBX();

private:
    void mate(const Indices& p1, const Indices& p2, Indices& c, Randomizer& random) override;

    // A Fenwick tree over p1's positions counting those whose value is not chosen yet, so
    // that the r-th of them is found in log n steps instead of a scan.
    std::vector<std::int32_t> unchosen;
};

// ---- cycles

// Cycle crossover (Oliver, Smith and Holland 1987): each position takes its value from
// the parent its cycle is assigned to; the cycle through position 0 goes to a random
// parent, each later cycle, started at the smallest free position, to the other parent.
class PermutationCrsCyclic : public PermutationCrossover {
public:
    PermutationCrsCyclic();

private:
    void mate(const Indices& p1, const Indices& p2, Indices& c, Randomizer& random) override;
    Indices positionInP1;
    Indices positionInP2;
    std::vector<char> visited;
};

// Cycle crossover (Oliver, Smith and Holland 1987) with a single cycle: the cycle through
// a random position from p1, every other position from p2.
class PermutationCrsCyclic2 : public PermutationCrossover {
public:
    PermutationCrsCyclic2();

private:
    void mate(const Indices& p1, const Indices& p2, Indices& c, Randomizer& random) override;
    Indices positionInP1;
    std::vector<char> visited;
};

// ---- reversal

// The crossover of cooperative simulated annealing (Wendt and Koenig 1997): p1 with the
// stretch after a random value reversed, cyclically, so that the value that follows it in
// p2 comes to follow it in the child too.
class PermutationCrsCOSA : public PermutationCrossover {
public:
    PermutationCrsCOSA();

private:
    void mate(const Indices& p1, const Indices& p2, Indices& c, Randomizer& random) override;
};

// ---- agreement

// Uniform like crossover (Tate and Smith 1995): a value both parents hold at a position
// stays there; elsewhere a random parent's value when both are still free, the free one
// otherwise; positions left without a value get the unused values, in increasing order,
// at random.
class PermutationCrsULX : public PermutationCrossover {
public:
    PermutationCrsULX();

private:
    void mate(const Indices& p1, const Indices& p2, Indices& c, Randomizer& random) override;
    Indices freePositions;
};

// Distance preserving crossover (Freisleben and Merz 1996): a value both parents hold at
// a position stays there; the other values of p1 are shuffled into the other positions.
class PermutationCrsDPX : public PermutationCrossover {
public:
    PermutationCrsDPX();

private:
    void mate(const Indices& p1, const Indices& p2, Indices& c, Randomizer& random) override;
    Indices pool;
    std::vector<char> agreed;
};

// ---- evaluated swap

// Swap crossover: the same two values exchanged in a copy of each parent; both candidates
// are evaluated on the crossover child and the better one stays, the second on a tie.
// Each crossover costs two evaluations. A child of one position is p1, not evaluated.
class PermutationCrsSPX : public PermutationCrossover {
public:
    PermutationCrsSPX();

    bool breed(const GenotypeP& parent1, const GenotypeP& parent2, const GenotypeP& child) override;

private:
    // Writes the first candidate into `c` and the second into secondCandidate.
    void mate(const Indices& p1, const Indices& p2, Indices& c, Randomizer& random) override;
    Indices secondCandidate;
};

}  // namespace Permutation
}  // namespace evo
