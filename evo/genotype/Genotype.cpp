/*
 * Supplies the genotype base's default behaviour: no crossover or mutation operators and no
 * parameters of its own, plus registry helpers. Every helper builds the key from the kind name and
 * passes the genotype's index, so genotypes of one kind at different indexes read and write
 * separate entries.
 */
#include "evo/genotype/Genotype.h"

#include "evo/core/Services.h"
#include "evo/genotype/CrossoverOp.h"
#include "evo/genotype/MutationOp.h"

namespace evo {

std::vector<CrossoverOpP> Genotype::crossoverOperators() const
{
    return {};
}

std::vector<MutationOpP> Genotype::mutationOperators() const
{
    return {};
}

void Genotype::declareParameters(ServicesP) {}

bool Genotype::declareParameter(const ServicesP& state, const std::string& parameter, ParamValue defaultValue,
                                ParamKind kind, std::string description) const
{
    // Returns the registry's result, which tells whether the declaration was accepted.
    return state->registry()->declare(key(parameter), std::move(defaultValue), kind, std::move(description),
                                      genotypeIndex);
}

ParamValueP Genotype::parameterValue(const ServicesP& state, const std::string& parameter) const
{
    return state->registry()->get(key(parameter), genotypeIndex);
}

bool Genotype::changeParameter(const ServicesP& state, const std::string& parameter, ParamValue value) const
{
    return state->registry()->modify(key(parameter), std::move(value), genotypeIndex);
}

bool Genotype::isParameterOverridden(const ServicesP& state, const std::string& parameter) const
{
    return state->registry()->isOverridden(key(parameter), genotypeIndex);
}

}  // namespace evo
