#pragma once

#include "evo/algorithms/Algorithm.h"
#include "evo/population/SelectionOperators.h"

#include <memory>
#include <vector>

namespace evo {

// Genetic annealing: the fitness value is an energy, better in the fitness type's own
// direction (Fitness::isBetter). Every individual has an acceptance threshold, a value a
// little worse than its own; each generation every individual makes one mutant, and a
// mutant whose value is not worse than its parent's threshold replaces the parent. The
// energy this releases (how much better than the threshold the mutant is) is collected
// in a bank, cooled and spread evenly over all thresholds, which lets later mutants
// somewhat worse than their parents be accepted. A generation of a deme of n
// individuals, in order:
//   1. note the best individual (for elitism only);
//   2. in the first generation after initialisation, threshold i = value of the
//      individual at position i made worse by energybank / n, and the bank is emptied;
//   3. for each position i, skipping the noted best when elitism is on: a copy of the
//      individual, mutated with the individual mutation probability and evaluated,
//      replaces it when its value v is not worse than threshold i; the bank then gains
//      the distance from threshold i to v, and threshold i becomes v;
//   4. energy step = bank * coolingfactor / n; 5. (level 4) log bank and step;
//   6. the bank is emptied and every threshold made worse by the step.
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
