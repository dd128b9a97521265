#pragma once

#include "evo/algorithms/Algorithm.h"

namespace evo {

// A baseline search: every generation gives every individual fresh random genotypes and
// evaluates it, in deme order. Nothing carries over from one generation to the next; the
// population's hall of fame keeps the best individual ever drawn. Declares no parameters.
class RandomSearch : public Algorithm {
public:
    RandomSearch();

    // One generation of `deme`: every individual rebuilt and evaluated, in order. True.
    bool stepDeme(ServicesP state, DemeP deme) override;
};

}  // namespace evo
