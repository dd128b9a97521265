#pragma once

#include "evo/algorithms/Algorithm.h"
#include "evo/population/SelectionOperators.h"

#include <memory>

namespace evo {

// A generational algorithm: every generation refills the whole deme with fitness-
// proportional copies of its members, crosses random pairs, mutates, re-evaluates what
// changed and puts the previous best back when a randomly drawn individual is worse.
// A generation of a deme of n individuals, in order:
//   1. keep a copy of the best individual;
//   2. draw n individuals by the wheel, with replacement, and 3. put their copies in
//      place of positions 0 to n - 1;
//   4. (level 5) log the selected values;
//   5. n * crxprob / 2 crossings (truncated): two parents drawn at random, two children
//      of them in order, child 1 in parent 1's place, then child 2 in parent 2's;
//   6. mutate every individual with the individual mutation probability;
//   7. evaluate every individual whose fitness is not current, in deme order;
//   8. the kept best replaces a randomly drawn individual that it outranks.
// Fitness-proportional selection after Holland (1975) with linear scaling; the
// generational scheme of Goldberg (1989).
//
// Parameters:
//   RouletteWheel.crxprob      (0.5)  crossover rate; a rate of 0 or below crosses nothing
//   RouletteWheel.selpressure  (10)   how many times more likely the best is selected than
//                                     the worst; a value not above 0 leaves it at 10
class RouletteWheel : public Algorithm {
public:
    RouletteWheel();

    // One generation of `deme`, in the steps above. True.
    bool stepDeme(ServicesP state, DemeP deme) override;

    // Reads "crxprob" and "selpressure"; neither is refused. True.
    bool initialize(ServicesP state) override;

    // Declares "crxprob" and "selpressure".
    void declareParameters(ServicesP state) override;

private:
    double crossoverRate = 0.5;
    double selectionPressure = 10.0;
    std::shared_ptr<SelFitnessProportionalOp> proportionalPicker;
    std::shared_ptr<SelRandomOp> randomPicker;
    std::shared_ptr<SelBestOp> bestPicker;
};

}  // namespace evo
