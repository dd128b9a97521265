#include "evo/algorithms/RandomSearch.h"

#include "evo/population/Deme.h"
#include "evo/population/Individual.h"

namespace evo {

RandomSearch::RandomSearch() : Algorithm("RandomSearch") {}

bool RandomSearch::stepDeme(ServicesP state, DemeP deme)
{
    for (const IndividualP& individual : *deme) {
        // NOTE: each individual is evaluated before the next one draws its genotypes, so a
        // seed repeats the same sequence of draws even with an evaluator that draws.
        individual->build(state);
        evaluateIndividual(individual);
    }
    return true;
}

}  // namespace evo
