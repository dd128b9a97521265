#pragma once

#include "evo/algorithms/Algorithm.h"
#include "evo/population/SelectionOperators.h"

#include <memory>

namespace evo {

// A generational algorithm that removes a fixed share of each deme, chosen with a bias
// towards the worse individuals, and refills it with children of randomly drawn parents.
// A generation of a deme of n individuals, in order:
//   1. keep a copy of the best individual;
//   2. start the survivors as the whole deme, 3. k = gengap * n truncated;
//   4. k times remove one survivor, drawn by a wheel that weighs the worst 1 and the
//      best 1 / selpressure;
//   5. k children: each a copy of a random parent crossed with another random parent,
//      both drawn from the whole unchanged deme;
//   6. the survivors in their old order, then the children, fill positions 0 to n - 1;
//   7. mutate every individual with the individual mutation probability;
//   8. evaluate every individual whose fitness is not current, in deme order;
//   9. the kept best replaces an individual drawn by the same wheel, if it outranks it.
// The generation gap follows De Jong (1975).
//
// Parameters:
//   Elimination.gengap       (0.6)  share of the deme replaced per generation, in <0, 1]
//   Elimination.selpressure  (10)   how many times more likely the worst is eliminated than
//                                   the best; a value not above 0 leaves the wheel at its
//                                   own pressure of 10
class Elimination : public Algorithm {
public:
    Elimination();

    // One generation of `deme`, in the steps above. True.
    bool stepDeme(ServicesP state, DemeP deme) override;

    // Reads "gengap" and "selpressure"; logs and throws InitError when the gap is outside
    // <0, 1].
    bool initialize(ServicesP state) override;

    // Declares "gengap" and "selpressure".
    void declareParameters(ServicesP state) override;

private:
    double generationGap = 0.6;
    double selectionPressure = 10.0;
    std::shared_ptr<SelFitnessProportionalOp> proportionalPicker;
    std::shared_ptr<SelRandomOp> randomPicker;
    std::shared_ptr<SelBestOp> bestPicker;
};

}  // namespace evo
