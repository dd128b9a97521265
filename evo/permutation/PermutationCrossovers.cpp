#include "evo/permutation/PermutationCrossovers.h"

#include "evo/core/Randomizer.h"
#include "evo/core/State.h"

#include <algorithm>
#include <numeric>
#include <utility>

namespace evo {
namespace Permutation {

namespace {

// Marks values 0 to n - 1; reused from one crossover to the next.
void clearMarks(std::vector<char>& marks, std::size_t n)
{
    marks.assign(n, 0);
}

}  // namespace

// ---- the frame every permutation crossover shares

PermutationCrossover::PermutationCrossover(std::string key) : key(std::move(key)) {}

void PermutationCrossover::declareParameters(StateP state)
{
    genotype->declareParameter(state, key, 0.0, ParamKind::Double, "");
}

bool PermutationCrossover::initialize(StateP state)
{
    probability = std::get<double>(*genotype->parameterValue(state, key));
    return true;
}

bool PermutationCrossover::breed(const GenotypeP& parent1, const GenotypeP& parent2, const GenotypeP& child)
{
    const auto& first = static_cast<const Permutation&>(*parent1);
    const auto& second = static_cast<const Permutation&>(*parent2);
    auto& offspring = static_cast<Permutation&>(*child);
    const StateP owner = state.lock();
    mate(first.indices, second.indices, offspring.indices, *owner->randomizer());
    return true;
}

// ---- segment and mapping

PermutationCrsPMX::PermutationCrsPMX() : PermutationCrossover("crx.PMX") {}

void PermutationCrsPMX::mate(const Indices& p1, const Indices& p2, Indices& c, Randomizer& random)
{
    const auto n = static_cast<std::int32_t>(p1.size());
    const std::int32_t c1 = random.uniformIndex(n);
    const std::int32_t c2 = random.uniformInt(c1, n - 1);
    mappedTo.assign(p1.size(), -1);
    for (std::int32_t i = c1; i < c2; ++i) {
        c[i] = p1[i];
        mappedTo[p1[i]] = p2[i];
    }
    for (std::int32_t j = 0; j < n; ++j) {
        if (j >= c1 && j < c2)
            continue;
        std::int32_t e = p2[j];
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
        slotOf[available[count - 1]] = static_cast<std::int32_t>(count - 1);
        --count;
    };
    for (std::size_t repeat = 0; repeat < n / 3; ++repeat) {
        const auto slot = static_cast<std::size_t>(random.uniformIndex(static_cast<std::int32_t>(count)));
        const std::int32_t a = available[slot];
        removeSlot(slot);
        const std::int32_t b = positionInP2[c[a]];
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
    const std::int32_t c1 = random.uniformIndex(n - 1);
    const std::int32_t c2 = random.uniformInt(c1, n - 1);
    clearMarks(marked, p1.size());
    for (std::int32_t i = c1; i <= c2; ++i) {
        c[i] = p1[i];
        marked[p1[i]] = 1;
    }
    // Both the free positions and p2 are walked from c2 + 1 on, wrapping around.
    std::int32_t k = (c2 + 1) % n;
    std::int32_t i = c2;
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
    clearMarks(marked, p1.size());
    for (std::int32_t i = c1; i <= c2; ++i) {
        c[i] = p1[i];
        marked[p1[i]] = 1;
    }
    std::int32_t j = 0;
    for (std::int32_t k = 0; k < n; ++k) {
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
    const std::int32_t cut = random.uniformIndex(n - 1);
    clearMarks(marked, p1.size());
    for (std::int32_t i = 0; i <= cut; ++i) {
        c[i] = p1[i];
        marked[p1[i]] = 1;
    }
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
    const std::int32_t m = random.uniformIndex(n + 1);
    clearMarks(marked, p1.size());
    for (std::int32_t i = 0; i < m; ++i) {
        // The (r + 1)-th position from the left whose value is not chosen yet.
        std::int32_t r = random.uniformIndex(n - i);
        std::int32_t pos = 0;
        for (;; ++pos) {
            if (!marked[p1[pos]] && r-- == 0)
                break;
        }
        marked[p1[pos]] = 1;
    }
    // The chosen values take the places p2 gives them, in the order p1 gives them.
    std::int32_t next = 0;
    for (std::int32_t q = 0; q < n; ++q) {
        if (!marked[p2[q]]) {
            c[q] = p2[q];
            continue;
        }
        while (!marked[p1[next]])
            ++next;
        c[q] = p1[next++];
    }
}

}  // namespace Permutation
}  // namespace evo
