#pragma once

#include "evo/core/Forward.h"
#include "evo/core/Param.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace evo {

class Crossover;
class Mutation;
using CrossoverP = std::shared_ptr<Crossover>;
using MutationP = std::shared_ptr<Mutation>;

// A search algorithm: advances every deme once per generation. The base walks the demes
// and offers what all algorithms share: evaluating, crossing, mutating, cloning and
// placing individuals, and parameters keyed by the algorithm's name
// ("SteadyStateTournament.tsize"). The engine state sets the crossover and mutation
// dispatchers, the evaluator and the state before it initialises the algorithm.
class Algorithm {
public:
    virtual ~Algorithm() = default;

    // Steps every deme of the population, in order. True.
    virtual bool runGeneration(ServicesP state);

    // One generation of `deme`.
    virtual bool stepDeme(ServicesP state, DemeP deme) = 0;

    // Reads the algorithm's parameters; an invalid value is logged and thrown as InitError.
    virtual bool initialize(ServicesP) { return true; }

    // Declares the algorithm's parameters.
    virtual void declareParameters(ServicesP) {}

    // Evaluates every individual of every deme, in order; once the run should end at once
    // (Services::stopDue), the individuals not yet evaluated become copies of the first. True.
    virtual bool evaluatePopulation(ServicesP state);

    // The name, also the prefix of the algorithm's parameter keys.
    const std::string& name() const { return algorithmName; }

    // Gives `individual` a new fitness from the evaluator and counts the evaluation on deme
    // 0's statistics. Passes on what the evaluator throws.
    void evaluateIndividual(const IndividualP& individual);

    // Crosses the parents into `child`, which may be one of them.
    bool combine(const IndividualP& parent1, const IndividualP& parent2, const IndividualP& child);

    // Mutates `individual` with the individual mutation probability, then, when distinct
    // individuals are asked for, again while it equals another of the current deme; 1 when
    // it was mutated.
    std::uint32_t mutateOne(const IndividualP& individual);

    // Mutates each of `pool` with the individual mutation probability, then, when distinct
    // individuals are asked for, each again while it equals another of the current deme;
    // the number mutated by the probability.
    std::uint32_t mutateAll(const std::vector<IndividualP>& pool);

    // An independent copy of `individual`.
    IndividualP duplicate(const IndividualP& individual) const;

    // Puts `replacement` into the current deme at the place of `old`.
    void putInPlace(const IndividualP& old, IndividualP replacement);

    // Erases the first element of `pool` that is `individual` itself; false when none is.
    static bool dropFrom(const IndividualP& individual, std::vector<IndividualP>& pool);

    // Registry access under the key name() + "." + `key`.
    bool declareParameter(const ServicesP& state, const std::string& key, ParamValue value, ParamKind kind,
                          std::string description) const;
    ParamValueP parameter(const ServicesP& state, const std::string& key) const;

    CrossoverP crossover;
    MutationP mutation;
    EvaluateOpP evaluator;
    // NOTE: weak, because the state owns its algorithms.
    std::weak_ptr<Services> owner;

protected:
    explicit Algorithm(std::string name) : algorithmName(std::move(name)) {}

    // The deme runGeneration is stepping.
    DemeP currentDeme;

private:
    std::string algorithmName;
};

}  // namespace evo
