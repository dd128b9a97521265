#pragma once

#include "evo/genotype/Genotype.h"

#include <cstdint>
#include <vector>

namespace evo {
namespace Permutation {

// An ordering of the numbers 0 to size - 1: position k holds the number placed at k.
// Crossovers and mutations change `indices` in place; evaluators read it.
//
// Parameters (keys under the kind's name "Permutation"):
//   size  (1)  number of positions (mandatory)
// and one probability per operator, "crx.PMX" to "mut.inv", each 0 by default.
class Permutation : public Genotype {
public:
    Permutation();

    // Takes "size" and shuffles the identity by size exchanges of two random positions.
    // Logs and throws InitError for a size of 0 or one beyond MaxSize.
    bool initialize(ServicesP state) override;
    GenotypeP clone() const override;
    std::vector<CrossoverOpP> crossoverOperators() const override;
    std::vector<MutationOpP> mutationOperators() const override;
    void declareParameters(ServicesP state) override;

    // Reads up to `size` numbers from the element's text into the first positions; positions
    // without a number keep their value. The result need not be an order: isConsistent says.
    void fromXml(pugi::xml_node element) override;

    // The element "Permutation" with attribute "size" and each number after a TAB.
    void toXml(pugi::xml_node element) const override;

    // Whether `indices` holds every number 0 to size - 1 once.
    bool isConsistent() const override;

    // Whether `other` is a permutation with the same indices.
    bool sameValue(const Genotype& other) const override;

    std::uint64_t valueBytes(const ServicesP& state) const override;

    // The most positions a permutation may have, which bounds its memory to 64 MiB.
    static constexpr std::uint32_t MaxSize = 1u << 24;

    std::uint32_t size = 0;
    std::vector<std::int32_t> indices;
};

using PermutationP = std::shared_ptr<Permutation>;

}  // namespace Permutation
}  // namespace evo
