#pragma once

#include "evo/core/Forward.h"
#include "evo/genotype/Genotype.h"
#include "evo/population/Fitness.h"

#include <pugixml.hpp>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace evo {

// One candidate solution: a genotype for each active genotype of the engine state, in
// index order, and the fitness computed from them (empty until evaluated).
class Individual {
public:
    // No genotypes and no fitness; build or fromXml fills it.
    Individual() = default;

    // Built with `state` at once.
    explicit Individual(const ServicesP& state);

    // Gives the individual fresh clones of the state's active genotypes, each at its index,
    // then initialises each (a new random value). The fitness stays as it was.
    bool build(const ServicesP& state);

    // An independent copy: cloned genotypes and fitness, the same state.
    IndividualP clone() const;

    // Turns the empty `element` into "Individual" with attribute "size" (the number of
    // genotypes), the fitness element (an empty "Fitness" before evaluation) and one element
    // per genotype.
    void toXml(pugi::xml_node element) const;

    // Reads what toXml writes: child 0 into the fitness (made from the state's fitness
    // prototype when there is none yet), child k + 1 into genotype k.
    void fromXml(pugi::xml_node element);

    // The element toXml writes, as indented text for log messages.
    std::string toText() const;

    // Whether `other` holds the same values in all its genotypes.
    bool sameGenotypes(const Individual& other) const;

    std::size_t size() const { return genotypes.size(); }
    const GenotypeP& operator[](std::size_t index) const { return genotypes[index]; }

    std::vector<GenotypeP> genotypes;
    // NOTE: weak, because the state owns the population that holds its individuals.
    std::weak_ptr<Services> owner;
    FitnessP fitness;
    // The individual's index in the deme that holds it.
    std::uint32_t position = 0;
};

}  // namespace evo
