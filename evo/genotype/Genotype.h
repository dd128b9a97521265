#pragma once

#include "evo/core/Forward.h"
#include "evo/core/Param.h"

#include <pugixml.hpp>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace evo {

// One encoded part of a candidate solution. A kind is known to the engine state by its
// name, which also names its element in the parameter file and prefixes its parameter
// keys ("Permutation.size"). Its index is its place among the state's active genotypes
// and in every individual; an index other than 0 prefixes its keys once more
// ("1Permutation.size"), so two genotypes of one kind keep separate parameters. A kind
// brings its own crossover and mutation operators.
class Genotype {
public:
    virtual ~Genotype() = default;

    // Reads the kind's parameters and gives the genotype a fresh random value. A
    // configuration error is logged and thrown as InitError.
    virtual bool initialize(ServicesP state) = 0;

    // A copy of the same kind with the same name, index and data.
    virtual GenotypeP clone() const = 0;

    // New instances of the kind's crossover operators, in the kind's fixed order.
    virtual std::vector<CrossoverOpP> crossoverOperators() const;

    // New instances of the kind's mutation operators, in the kind's fixed order.
    virtual std::vector<MutationOpP> mutationOperators() const;

    // Declares the kind's own parameters (its operators declare theirs).
    virtual void declareParameters(ServicesP state);

    // Reads the element toXml writes.
    virtual void fromXml(pugi::xml_node element) = 0;

    // Turns the empty `element` into the genotype's element, named after the kind.
    virtual void toXml(pugi::xml_node element) const = 0;

    // Whether the value is one the kind's operators can work on; a value read from a file
    // may not be.
    virtual bool isConsistent() const { return true; }

    // Whether `other` is of this kind and holds the same value; a kind that cannot tell
    // answers false.
    virtual bool sameValue(const Genotype&) const { return false; }

    // The memory, in bytes beyond the object itself, that the value of one genotype of
    // this kind takes with the state's parameters.
    virtual std::uint64_t valueBytes(const ServicesP&) const { return 0; }

    // Registry access under the key name() + "." + `parameter` at this genotype's index.
    bool declareParameter(const ServicesP& state, const std::string& parameter, ParamValue defaultValue,
                          ParamKind kind, std::string description) const;
    ParamValueP parameterValue(const ServicesP& state, const std::string& parameter) const;
    bool changeParameter(const ServicesP& state, const std::string& parameter, ParamValue value) const;
    bool isParameterOverridden(const ServicesP& state, const std::string& parameter) const;

    const std::string& name() const { return kindName; }
    std::uint32_t index() const { return genotypeIndex; }
    void setIndex(std::uint32_t index) { genotypeIndex = index; }

protected:
    explicit Genotype(std::string name) : kindName(std::move(name)) {}
    Genotype(const Genotype&) = default;
    Genotype& operator=(const Genotype&) = default;

private:
    std::string key(const std::string& parameter) const { return kindName + "." + parameter; }

    std::string kindName;
    std::uint32_t genotypeIndex = 0;
};

}  // namespace evo
