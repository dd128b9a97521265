/*
 * Holds a permutation genotype as a vector of int32 indices and ties it into the framework.
 * declareParameters declares "size", and initialize reads it, checks it against 0 and MaxSize and
 * builds a shuffled identity. The operator lists hand out new crossover and mutation objects on
 * each call. toXml writes the size and TAB-led numbers that fromXml reads back, since strtol skips
 * leading whitespace, and isConsistent then checks that what was read is an order of 0 to size -
 * 1.
 */
#include "evo/permutation/Permutation.h"

#include "evo/core/InitError.h"
#include "evo/core/Services.h"
#include "evo/permutation/PermutationCrossovers.h"
#include "evo/permutation/PermutationMutations.h"

#include <algorithm>
#include <cstdlib>
#include <limits>
#include <numeric>
#include <string>
#include <utility>

namespace evo {
namespace Permutation {

Permutation::Permutation() : Genotype("Permutation") {}

bool Permutation::initialize(ServicesP state)
{
    size = std::get<std::uint32_t>(*parameterValue(state, "size"));
    if (size == 0) {
        refuseConfiguration(*state->logger(), "Error: 'size' must be > 0 for Permutation genotype!");
    }
    // A negative size in the parameter file arrives here as a huge unsigned number.
    if (size > MaxSize) {
        refuseConfiguration(*state->logger(), "Error: 'size' is too large for Permutation genotype!");
    }
    // Starting from the identity 0, 1, ..., size - 1 means the exchanges below only reorder
    // values, so the result is an order of the right length.
    indices.resize(size);
    std::iota(indices.begin(), indices.end(), 0);
    Randomizer& random = *state->randomizer();
    const auto n = static_cast<std::int32_t>(size);
    // Exactly size exchanges are made; a draw with a == b leaves the order as it was.
    for (std::int32_t exchange = 0; exchange < n; ++exchange) {
        // NOTE: two separate statements, so the first position is always drawn first.
        const std::int32_t a = random.uniformIndex(n);
        const std::int32_t b = random.uniformIndex(n);
        std::swap(indices[a], indices[b]);
    }
    return true;
}

std::uint64_t Permutation::valueBytes(const ServicesP& state) const
{
    // Reads "size" from the parameters rather than the field, so the answer does not depend on
    // initialize having run. Widening to 64 bits before multiplying by 4 keeps the product exact,
    // e.g. MaxSize gives 67108864 bytes.
    return std::uint64_t{std::get<std::uint32_t>(*parameterValue(state, "size"))} * sizeof(std::int32_t);
}

GenotypeP Permutation::clone() const
{
    return std::make_shared<Permutation>(*this);
}

std::vector<CrossoverOpP> Permutation::crossoverOperators() const
{
    return {
        std::make_shared<PermutationCrsPMX>(),
        std::make_shared<PermutationCrsPBX>(),
        std::make_shared<PermutationCrsOX>(),
        std::make_shared<PermutationCrsCOSA>(),
        std::make_shared<PermutationCrsCyclic>(),
        std::make_shared<PermutationCrsCyclic2>(),
        std::make_shared<PermutationCrsOBX>(),
        std::make_shared<PermutationCrsULX>(),
        std::make_shared<PermutationCrsOX2>(),
        std::make_shared<PermutationCrsOPX>(),
        std::make_shared<PermutationCrsSPX>(),
        std::make_shared<PermutationCrsDPX>(),
        std::make_shared<PermutationCrsUPMX>(),
    };
}

std::vector<MutationOpP> Permutation::mutationOperators() const
{
    return {
        std::make_shared<PermutationMutToggle>(),
        std::make_shared<PermutationMutIns>(),
        std::make_shared<PermutationMutInv>(),
    };
}

void Permutation::declareParameters(ServicesP state)
{
    declareParameter(state, "size", std::uint32_t{1}, ParamKind::UnsignedInt,
                     "genotype size: number of indices (mandatory)");
}

void Permutation::fromXml(pugi::xml_node element)
{
    constexpr long Largest = std::numeric_limits<std::int32_t>::max();
    constexpr long Smallest = std::numeric_limits<std::int32_t>::min();
    const char* text = element.text().get();
    for (std::int32_t& value : indices) {
        char* end = nullptr;
        // end == text means no number was found, and reading stops there, leaving that position
        // and every later one as it was.
        const long number = std::strtol(text, &end, 10);
        if (end == text)
            return;
        // A number beyond 32 bits ends the reading at the nearest limit, as stream
        // extraction does.
        value = static_cast<std::int32_t>(std::clamp(number, Smallest, Largest));
        // Only a clamped number differs from what was stored, so reading stops after the limit is
        // written.
        if (number != value)
            return;
        text = end;
    }
}

bool Permutation::isConsistent() const
{
    // Keeps one flag per value; a value outside 0 to indices.size() - 1, or one seen twice, fails
    // at once, e.g. {1, 0, 1} fails at the second 1.
    std::vector<bool> seen(indices.size(), false);
    for (const std::int32_t value : indices) {
        if (value < 0 || static_cast<std::size_t>(value) >= indices.size() || seen[static_cast<std::size_t>(value)])
            return false;
        seen[static_cast<std::size_t>(value)] = true;
    }
    // Distinct in-range values prove an order of the vector's own length; this line also requires
    // that length to equal size.
    return indices.size() == size;
}

bool Permutation::sameValue(const Genotype& other) const
{
    const auto* permutation = dynamic_cast<const Permutation*>(&other);
    // A failed cast gives null, so a genotype of another kind never compares equal.
    return permutation && permutation->indices == indices;
}

void Permutation::toXml(pugi::xml_node element) const
{
    element.set_name("Permutation");
    element.append_attribute("size") = std::to_string(size).c_str();
    std::string text;
    for (const std::int32_t value : indices) {
        text += '\t';
        text += std::to_string(value);
    }
    element.text().set(text.c_str());
}

}  // namespace Permutation
}  // namespace evo
