#pragma once

#include "evo/genotype/CrossoverOp.h"
#include "evo/permutation/Permutation.h"

#include <cstdint>
#include <string>
#include <vector>

namespace evo {

class Randomizer;

namespace Permutation {

using Indices = std::vector<std::int32_t>;

// The frame of every permutation crossover: one probability parameter under the
// operator's key ("crx.PMX") and a child written from the parents' index arrays. The
// parents must be permutations of one size; the child is neither of them.
class PermutationCrossover : public CrossoverOp {
public:
    bool breed(const GenotypeP& parent1, const GenotypeP& parent2, const GenotypeP& child) final;
    bool initialize(StateP state) final;
    void declareParameters(StateP state) final;

protected:
    explicit PermutationCrossover(std::string key);

    // Writes every position of `c` from `p1` and `p2`, drawing from `random`.
    virtual void mate(const Indices& p1, const Indices& p2, Indices& c, Randomizer& random) = 0;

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
};

}  // namespace Permutation
}  // namespace evo
