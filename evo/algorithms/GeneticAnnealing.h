#pragma once

#include "evo/algorithms/Algorithm.h"
#include "evo/population/SelectionOperators.h"

#include <memory>
#include <vector>

namespace evo {

// Genetic annealing: the fitness value is an energy, and a LOWER value is better whatever
// the fitness type says. Every individual has an acceptance threshold; each generation
// every individual makes one mutant, and a mutant whose value does not exceed its
// parent's threshold replaces the parent. The energy this releases is collected in a
// bank, cooled and spread evenly over all thresholds, so later mutants of higher value
// can be accepted. A generation of a deme of n individuals, in order:
//   1. note the best individual (by the fitness type's own order; for elitism only);
//   2. in the first generation after initialisation, threshold i = value of the
//      individual at position i + energybank / n, and the bank is emptied;
//   3. for each position i, skipping the noted best when elitism is on: a copy of the
//      individual, mutated with the individual mutation probability and evaluated,
//      replaces it when its value v <= threshold i; the bank then gains threshold i - v
//      and threshold i becomes v;
//   4. energy step = bank * coolingfactor / n; 5. (level 4) log bank and step;
//   6. the bank is emptied and every threshold raised by the step.
// The thresholds are indexed by position and shared by all demes (all of one size).
// After Price, "Genetic Annealing", Dr. Dobb's Journal, October 1994.
//
// Parameters:
//   GeneticAnnealing.energybank     (200)  starting energy, spread over the thresholds;
//                                          above 0
//   GeneticAnnealing.coolingfactor  (0.7)  share of a generation's energy returned to the
//                                          thresholds, in <0, 1]
//   GeneticAnnealing.elitism        (0)    not 0: the best individual is left alone
class GeneticAnnealing : public Algorithm {
public:
    GeneticAnnealing();

    // One generation of `deme`, in the steps above. True.
    bool stepDeme(ServicesP state, DemeP deme) override;

    // Reads the parameters; logs and throws InitError for an energy bank not above 0 or a
    // cooling factor outside <0, 1]. The next generation makes the thresholds anew.
    bool initialize(ServicesP state) override;

    // Declares "energybank", "coolingfactor" and "elitism".
    void declareParameters(ServicesP state) override;

private:
    bool firstGeneration = true;
    double energyBank = 200.0;
    std::vector<double> thresholds;
    double coolingFactor = 0.7;
    std::shared_ptr<SelBestOp> bestPicker;
    bool elitism = false;
};

}  // namespace evo
