/*
 * Implements the permutation crossovers on one shared frame. breed casts both parents and the
 * child to Permutation, takes the randomizer from the owning services and passes the three index
 * arrays to the subclass's mate, which writes every position of the child. declareParameters
 * declares the operator's probability under its key and initialize reads it back, so declaration
 * comes first. Scratch arrays such as marked, mappedTo and visited are members reset at the start
 * of each mate, so one object serves one crossover at a time. PermutationCrsSPX alone overrides
 * breed, to evaluate two candidates.
 */
#include "evo/permutation/PermutationCrossovers.h"

#include "evo/core/Randomizer.h"
#include "evo/core/Services.h"
#include "evo/population/Individual.h"

#include <algorithm>
#include <numeric>
#include <utility>

namespace evo {
namespace Permutation {

namespace {

// Marks values 0 to n - 1; reused from one crossover to the next.
void clearMarks(std::vector<char>& marks, std::size_t n)
{
    // assign resizes the vector and zeroes every mark, so marks from an earlier crossover of
    // another length cannot leak in.
    marks.assign(n, 0);
}

}  // namespace

// ---- the frame every permutation crossover shares

PermutationCrossover::PermutationCrossover(std::string parameterKey) : key(std::move(parameterKey)) {}

void PermutationCrossover::declareParameters(ServicesP state)
{
    genotype->declareParameter(state, key, 0.0, ParamKind::Double, "");
}

bool PermutationCrossover::initialize(ServicesP state)
{
    probability = std::get<double>(*genotype->parameterValue(state, key));
    return true;
}

bool PermutationCrossover::breed(const GenotypeP& parent1, const GenotypeP& parent2, const GenotypeP& child)
{
    const auto& first = static_cast<const Permutation&>(*parent1);
    const auto& second = static_cast<const Permutation&>(*parent2);
    auto& offspring = static_cast<Permutation&>(*child);
    // Locking the weak owner keeps the services, and with them the randomizer, alive while mate
    // runs.
    const ServicesP state = owner.lock();
    mate(first.indices, second.indices, offspring.indices, *state->randomizer());
    return true;
}

void PermutationCrossover::takeSegment(const Indices& p1, Indices& c, std::int32_t first, std::int32_t last)
{
    clearMarks(marked, p1.size());
    for (std::int32_t i = first; i <= last; ++i) {
        c[i] = p1[i];
        marked[p1[i]] = 1;
    }
}

// ---- segment and mapping

PermutationCrsPMX::PermutationCrsPMX() : PermutationCrossover("crx.PMX") {}

void PermutationCrsPMX::mate(const Indices& p1, const Indices& p2, Indices& c, Randomizer& random)
{
    const auto n = static_cast<std::int32_t>(p1.size());
    // The segment is [c1, c2) with c2 drawn from c1 on, so c1 == c2 gives an empty segment and a
    // child equal to p2.
    const std::int32_t c1 = random.uniformIndex(n);
    const std::int32_t c2 = random.uniformInt(c1, n - 1);
    // mappedTo[v] stays -1 unless v sits in p1's segment, in which case it holds the value p2 has
    // at the same position.
    mappedTo.assign(p1.size(), -1);
    for (std::int32_t i = c1; i < c2; ++i) {
        c[i] = p1[i];
        mappedTo[p1[i]] = p2[i];
    }
    for (std::int32_t j = 0; j < n; ++j) {
        if (j >= c1 && j < c2)
            continue;
        std::int32_t e = p2[j];
        // Following the chain leads out of the segment's values. Example: p1 = {0,1,2,3}, p2 =
        // {2,3,0,1} and segment [0,2) map 0 to 2 and 1 to 3, so p2's 0 at position 2 becomes 2 and
        // its 1 at position 3 becomes 3, giving {0,1,2,3}.
        while (mappedTo[e] != -1)
            e = mappedTo[e];
        c[j] = e;
    }
}

PermutationCrsUPMX::PermutationCrsUPMX() : PermutationCrossover("crx.UPMX") {}

void PermutationCrsUPMX::mate(const Indices& p1, const Indices& p2, Indices& c, Randomizer& random)
{
    const std::size_t n = p1.size();
    c = p1;
    // positionInP2[v] is where p2 holds v; available[0..count) lists positions still eligible, and
    // slotOf[p] is p's slot in that list.
    positionInP2.resize(n);
    for (std::size_t k = 0; k < n; ++k)
        positionInP2[p2[k]] = static_cast<std::int32_t>(k);
    available.resize(n);
    std::iota(available.begin(), available.end(), 0);
    slotOf.resize(n);
    std::iota(slotOf.begin(), slotOf.end(), 0);
    std::size_t count = n;
    // Removing a slot swaps it with the last available one.
    const auto removeSlot = [&](std::size_t slot) {
        const std::int32_t last = available[count - 1];
        std::swap(available[slot], available[count - 1]);
        slotOf[last] = static_cast<std::int32_t>(slot);
        // The removed position ends at slot count - 1, which lies past the new count, so slotOf[p]
        // < count tells whether p is still available.
        slotOf[available[count - 1]] = static_cast<std::int32_t>(count - 1);
        --count;
    };
    // n / 3 uses integer division, so a size below 3 leaves the child a copy of p1.
    for (std::size_t repeat = 0; repeat < n / 3; ++repeat) {
        const auto slot = static_cast<std::size_t>(random.uniformIndex(static_cast<std::int32_t>(count)));
        const std::int32_t a = available[slot];
        removeSlot(slot);
        const std::int32_t b = positionInP2[c[a]];
        // Moves the value at a to b, where p2 holds it, so position b now agrees with p2. b is
        // then removed so that a later round cannot undo it; if b == a, its slot is already past
        // count and nothing more is removed.
        std::swap(c[a], c[b]);
        if (static_cast<std::size_t>(slotOf[b]) < count)
            removeSlot(static_cast<std::size_t>(slotOf[b]));
    }
}

// ---- order

PermutationCrsOX::PermutationCrsOX() : PermutationCrossover("crx.OX") {}

void PermutationCrsOX::mate(const Indices& p1, const Indices& p2, Indices& c, Randomizer& random)
{
    const auto n = static_cast<std::int32_t>(p1.size());
    // c1 is at most n - 2 and c2 at least c1, so the inclusive segment [c1, c2] spans 1 to n
    // positions.
    const std::int32_t c1 = random.uniformIndex(n - 1);
    const std::int32_t c2 = random.uniformInt(c1, n - 1);
    takeSegment(p1, c, c1, c2);
    // Both the free positions and p2 are walked from c2 + 1 on, wrapping around.
    std::int32_t k = (c2 + 1) % n;
    std::int32_t i = c2;
    // p2's unmarked values are exactly as many as the free positions, so k reaches c1 just after
    // the last free one is filled. When the segment covers everything, k starts at c1 and the
    // single pass writes nothing.
    do {
        i = (i + 1) % n;
        if (!marked[p2[i]]) {
            c[k] = p2[i];
            k = (k + 1) % n;
        }
    } while (k != c1);
}

PermutationCrsOX2::PermutationCrsOX2() : PermutationCrossover("crx.OX2") {}

void PermutationCrsOX2::mate(const Indices& p1, const Indices& p2, Indices& c, Randomizer& random)
{
    const auto n = static_cast<std::int32_t>(p1.size());
    const std::int32_t c1 = random.uniformIndex(n - 1);
    const std::int32_t c2 = random.uniformInt(c1, n - 1);
    takeSegment(p1, c, c1, c2);
    std::int32_t j = 0;
    for (std::int32_t k = 0; k < n; ++k) {
        // Jumping over the segment as soon as j reaches c1 keeps the fill on free positions, left
        // to right; e.g. n = 5 with segment [1, 2] fills positions 0, 3 and 4.
        if (j == c1)
            j = c2 + 1;
        if (!marked[p2[k]])
            c[j++] = p2[k];
    }
}

PermutationCrsOPX::PermutationCrsOPX() : PermutationCrossover("crx.OPX") {}

void PermutationCrsOPX::mate(const Indices& p1, const Indices& p2, Indices& c, Randomizer& random)
{
    const auto n = static_cast<std::int32_t>(p1.size());
    // The cut is at most n - 2, so positions cut + 1 to n - 1, at least one of them, come from p2.
    const std::int32_t cut = random.uniformIndex(n - 1);
    takeSegment(p1, c, 0, cut);
    std::int32_t remaining = n - cut - 1;
    std::int32_t pos = cut + 1;
    for (std::int32_t j = 0; j < n && remaining > 0; ++j) {
        if (!marked[p2[j]]) {
            c[pos++] = p2[j];
            --remaining;
        }
    }
}

// ---- positions

PermutationCrsPBX::PermutationCrsPBX() : PermutationCrossover("crx.PBX") {}

void PermutationCrsPBX::mate(const Indices& p1, const Indices& p2, Indices& c, Randomizer& random)
{
    const auto n = static_cast<std::int32_t>(p1.size());
    clearMarks(marked, p1.size());
    std::int32_t taken = 0;
    for (std::int32_t i = 0; i < n; ++i) {
        // -1 marks a hole, which no valid value can be; the fill loop below stops only on -1
        // positions.
        if (random.uniformIndex(2) == 0) {
            c[i] = p1[i];
            marked[p1[i]] = 1;
            ++taken;
        } else {
            c[i] = -1;
        }
    }
    std::int32_t remaining = n - taken;
    std::int32_t pos = 0;
    for (std::int32_t j = 0; j < n && remaining > 0; ++j) {
        // This runs before the marked test so that pos always rests on the next hole; while
        // remaining > 0, one lies ahead of pos.
        while (c[pos] != -1)
            ++pos;
        if (!marked[p2[j]]) {
            c[pos] = p2[j];
            --remaining;
        }
    }
}

PermutationCrsOBX::PermutationCrsOBX() : PermutationCrossover("crx.OBX") {}

void PermutationCrsOBX::mate(const Indices& p1, const Indices& p2, Indices& c, Randomizer& random)
{
    const auto n = static_cast<std::int32_t>(p1.size());
    // m is the number of chosen values, 0 to n; with m = 0 nothing is marked and the fill below
    // copies p2 whole.
    const std::int32_t m = random.uniformIndex(n + 1);
    clearMarks(marked, p1.size());
    // Every position counts once: node k (from 1) covers the k & -k positions up to k.
    unchosen.resize(p1.size() + 1);
    for (std::int32_t k = 1; k <= n; ++k)
        unchosen[static_cast<std::size_t>(k)] = k & -k;
    // Finds the largest power of two not above n, where the descent starts; e.g. n = 6 gives 4.
    std::int32_t highestStep = 1;
    while (highestStep * 2 <= n)
        highestStep *= 2;
    for (std::int32_t i = 0; i < m; ++i) {
        // The (r + 1)-th position from the left whose value is not chosen yet: descend the
        // tree to the last node before it.
        std::int32_t r = random.uniformIndex(n - i);
        std::int32_t node = 0;
        // Takes the largest node whose prefix count is at most r, and its 1-based index is the
        // 0-based position wanted. Example: n = 4, nothing chosen, r = 2: node 4 holds 4 > 2; node
        // 2 holds 2, so node = 2 and r = 0; node 3 holds 1 > 0; the result is position 2, the
        // third.
        for (std::int32_t step = highestStep; step > 0; step /= 2) {
            const std::int32_t next = node + step;
            if (next <= n && unchosen[static_cast<std::size_t>(next)] <= r) {
                node = next;
                r -= unchosen[static_cast<std::size_t>(next)];
            }
        }
        const std::int32_t pos = node;
        marked[p1[pos]] = 1;
        // Position pos is node pos + 1 in the tree, and each node covering it loses one; e.g. pos
        // 2 with n = 4 updates nodes 3 and 4.
        for (std::int32_t k = pos + 1; k <= n; k += k & -k)
            --unchosen[static_cast<std::size_t>(k)];
    }
    // The chosen values take the places p2 gives them, in the order p1 gives them.
    std::int32_t next = 0;
    for (std::int32_t q = 0; q < n; ++q) {
        if (!marked[p2[q]]) {
            c[q] = p2[q];
            continue;
        }
        // next only moves forward, and there are as many chosen values as marked positions in p2,
        // so it never runs past p1.
        while (!marked[p1[next]])
            ++next;
        c[q] = p1[next++];
    }
}

// ---- cycles

PermutationCrsCyclic::PermutationCrsCyclic() : PermutationCrossover("crx.cyclic") {}

void PermutationCrsCyclic::mate(const Indices& p1, const Indices& p2, Indices& c, Randomizer& random)
{
    const std::size_t n = p1.size();
    positionInP1.resize(n);
    positionInP2.resize(n);
    for (std::size_t k = 0; k < n; ++k) {
        positionInP1[p1[k]] = static_cast<std::int32_t>(k);
        positionInP2[p2[k]] = static_cast<std::int32_t>(k);
    }
    visited.assign(n, 0);
    // 1 copies the current cycle from p1 and 0 from p2.
    std::int32_t parent = random.uniformInt(0, 1);
    std::size_t idx = 0;
    // Positions are only ever marked visited, so the smallest free one never moves back.
    std::size_t firstFree = 0;
    for (;;) {
        if (parent == 1) {
            c[idx] = p1[idx];
            visited[idx] = 1;
            // Moving to where the other parent holds the value just written walks the cycle;
            // reaching a visited position means the cycle has closed, because cycles share no
            // positions.
            idx = static_cast<std::size_t>(positionInP2[c[idx]]);
        } else {
            c[idx] = p2[idx];
            visited[idx] = 1;
            idx = static_cast<std::size_t>(positionInP1[c[idx]]);
        }
        if (!visited[idx])
            continue;
        parent = 1 - parent;
        while (firstFree < n && visited[firstFree])
            ++firstFree;
        if (firstFree == n)
            return;
        idx = firstFree;
    }
}

PermutationCrsCyclic2::PermutationCrsCyclic2() : PermutationCrossover("crx.cyclic2") {}

void PermutationCrsCyclic2::mate(const Indices& p1, const Indices& p2, Indices& c, Randomizer& random)
{
    const std::size_t n = p1.size();
    positionInP1.resize(n);
    for (std::size_t k = 0; k < n; ++k)
        positionInP1[p1[k]] = static_cast<std::int32_t>(k);
    visited.assign(n, 0);
    auto idx = static_cast<std::size_t>(random.uniformIndex(static_cast<std::int32_t>(n)));
    while (!visited[idx]) {
        c[idx] = p1[idx];
        visited[idx] = 1;
        // positionInP1[p2[idx]] is the next position of the cycle. Over a closed cycle p1 and p2
        // hold the same set of values, so p1's values on the cycle plus p2's elsewhere use each
        // value once.
        idx = static_cast<std::size_t>(positionInP1[p2[idx]]);
    }
    for (std::size_t k = 0; k < n; ++k) {
        if (!visited[k])
            c[k] = p2[k];
    }
}

// ---- reversal

PermutationCrsCOSA::PermutationCrsCOSA() : PermutationCrossover("crx.COSA") {}

void PermutationCrsCOSA::mate(const Indices& p1, const Indices& p2, Indices& c, Randomizer& random)
{
    const auto n = static_cast<std::int32_t>(p1.size());
    const std::int32_t a = random.uniformIndex(n);
    // b is the position after a, with n - 1 followed by 0.
    const std::int32_t b = (a + 1) % n;
    const auto i = static_cast<std::int32_t>(std::find(p2.begin(), p2.end(), p1[a]) - p2.begin());
    const std::int32_t v = p2[(i + 1) % n];
    // j is where p1 holds v. When j is below b the stretch wraps: n = 5, a = 2, j = 1 gives
    // positions 3, 4, 0 and 1 the values p1[1], p1[0], p1[4] and p1[3].
    const auto j = static_cast<std::int32_t>(std::find(p1.begin(), p1.end(), v) - p1.begin());
    // Reversing p1 from b to j puts v at b, right after p1[a]. Example: p1 = {0,1,2,3,4}, a = 0,
    // and p2 with 3 after 0 give b = 1 and j = 3, so the child is {0,3,2,1,4}.
    if (j >= b) {
        for (std::int32_t e = 0; e < n; ++e)
            c[e] = e < b || e > j ? p1[e] : p1[j + b - e];
    } else {
        // The stretch runs from b past the end round to j.
        for (std::int32_t e = 0; e < n; ++e)
            c[e] = j < e && e < b ? p1[e] : p1[(j + b - e + n) % n];
    }
}

// ---- agreement

PermutationCrsULX::PermutationCrsULX() : PermutationCrossover("crx.ULX") {}

void PermutationCrsULX::mate(const Indices& p1, const Indices& p2, Indices& c, Randomizer& random)
{
    const std::size_t n = p1.size();
    // marked[v] is set once v is placed, so no value goes in twice; positions where both parents'
    // values are already taken wait in freePositions.
    clearMarks(marked, n);
    freePositions.clear();
    for (std::size_t i = 0; i < n; ++i) {
        const std::int32_t first = p1[i];
        const std::int32_t second = p2[i];
        if (first == second)
            c[i] = first;
        else if (!marked[first] && !marked[second])
            c[i] = random.uniformInt(0, 1) != 0 ? first : second;
        else if (!marked[first])
            c[i] = first;
        else if (!marked[second])
            c[i] = second;
        else {
            freePositions.push_back(static_cast<std::int32_t>(i));
            continue;
        }
        marked[c[i]] = 1;
    }
    // NOTE: the unused values go out in increasing order, each to a position drawn from
    // those still free, kept in their order.
    for (std::int32_t value = 0; !freePositions.empty(); ++value) {
        if (marked[value])
            continue;
        const auto slot = freePositions.begin()
                          + random.uniformIndex(static_cast<std::int32_t>(freePositions.size()));
        c[*slot] = value;
        freePositions.erase(slot);
    }
}

PermutationCrsDPX::PermutationCrsDPX() : PermutationCrossover("crx.DPX") {}

void PermutationCrsDPX::mate(const Indices& p1, const Indices& p2, Indices& c, Randomizer& random)
{
    const std::size_t n = p1.size();
    agreed.assign(n, 0);
    pool.clear();
    // p1's values at the positions where the parents disagree are exactly the values not fixed by
    // agreement, so the pool fills the free positions exactly.
    for (std::size_t i = 0; i < n; ++i) {
        if (p1[i] == p2[i]) {
            c[i] = p1[i];
            agreed[i] = 1;
        } else {
            pool.push_back(p1[i]);
        }
    }
    std::size_t pos = 0;
    auto left = static_cast<std::int32_t>(pool.size());
    // NOTE: the last value is placed without a draw.
    while (left > 1) {
        // Draws one of the remaining pool values, writes it at the next free position from the
        // left and moves the last pool value into its slot: a partial Fisher-Yates shuffle.
        const std::int32_t s = random.uniformIndex(left);
        while (agreed[pos])
            ++pos;
        c[pos] = pool[s];
        --left;
        pool[s] = pool[left];
        ++pos;
    }
    if (left == 1) {
        while (agreed[pos])
            ++pos;
        c[pos] = pool[0];
    }
}

// ---- evaluated swap

PermutationCrsSPX::PermutationCrsSPX() : PermutationCrossover("crx.SPX") {}

bool PermutationCrsSPX::breed(const GenotypeP& parent1, const GenotypeP& parent2, const GenotypeP& child)
{
    // NOTE: a copy of the pointer, because the caller's may stand in the individual's own
    // genotype list, which changes below.
    const GenotypeP first = child;
    auto& candidate = static_cast<Permutation&>(*first);
    // A swap needs two distinct positions, so a one-position child takes p1's indices and skips
    // evaluation.
    if (candidate.size < 2) {
        candidate.indices = static_cast<const Permutation&>(*parent1).indices;
        return true;
    }
    // mate writes the first candidate into the child and the second into secondCandidate; the
    // clone then carries the second.
    PermutationCrossover::breed(parent1, parent2, first);
    const GenotypeP second = first->clone();
    static_cast<Permutation&>(*second).indices = secondCandidate;

    const ServicesP state = owner.lock();
    // The context's child individual must hold this genotype at position first->index(), since the
    // code below replaces it there.
    const IndividualP individual = state->context()->child;
    const std::uint32_t k = first->index();
    state->evaluateIndividual(individual);
    // The first evaluation scores the first candidate, and its fitness object is kept before the
    // second genotype takes its place.
    const FitnessP firstFitness = individual->fitness;
    individual->genotypes[k] = second;
    firstFitness->markStale();
    state->evaluateIndividual(individual);
    // Only a strict win restores the first genotype and its fitness; otherwise the second genotype
    // and the latest fitness remain.
    if (firstFitness->outranks(*individual->fitness)) {
        individual->genotypes[k] = first;
        individual->fitness = firstFitness;
    }
    return true;
}

void PermutationCrsSPX::mate(const Indices& p1, const Indices& p2, Indices& c, Randomizer& random)
{
    const auto n = static_cast<std::int32_t>(c.size());
    std::int32_t a = random.uniformIndex(n);
    std::int32_t b = random.uniformIndex(n);
    // Equal draws are split into neighbours: a == 0 gives b = 1, and otherwise a moves one left,
    // so in every case a < b. This needs n >= 2, which breed ensures.
    if (a == b) {
        if (a == 0)
            b = 1;
        else
            a = a - 1;
    } else if (b < a) {
        std::swap(a, b);
    }
    const std::int32_t va = p1[a];
    const std::int32_t vb = p1[b];
    c = p1;
    c[a] = vb;
    c[b] = va;
    secondCandidate = p2;
    // Swaps the same two values in p2 wherever p2 holds them, so each candidate differs from its
    // parent by one exchange.
    const auto aInP2 = std::find(p2.begin(), p2.end(), va) - p2.begin();
    const auto bInP2 = std::find(p2.begin(), p2.end(), vb) - p2.begin();
    secondCandidate[aInP2] = vb;
    secondCandidate[bInP2] = va;
}

}  // namespace Permutation
}  // namespace evo
