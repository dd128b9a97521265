/*
 * Runs genetic annealing: stepDeme gives each individual one mutant, accepts it against a
 * threshold kept per position, and spreads the energy released by acceptances back over all
 * thresholds. The thresholds and the bank persist across calls and across demes. initialize
 * rereads the bank and sets firstGeneration, so the next step rebuilds the thresholds from the
 * current values.
 */
#include "evo/algorithms/GeneticAnnealing.h"

#include "evo/core/FormatReal.h"
#include "evo/core/InitError.h"
#include "evo/core/Services.h"
#include "evo/population/Deme.h"
#include "evo/population/Fitness.h"

#include <cassert>
#include <cmath>
#include <cstddef>
#include <cstdint>

namespace evo {

GeneticAnnealing::GeneticAnnealing() : Algorithm("GeneticAnnealing"), bestPicker(std::make_shared<SelBestOp>()) {}

void GeneticAnnealing::declareParameters(ServicesP state)
{
    declareParameter(state, "energybank", 200.0, ParamKind::Double, "total starting energy bank (fitness dependant)");
    declareParameter(state, "coolingfactor", 0.7, ParamKind::Double, "simulated annealing cooling factor");
    declareParameter(state, "elitism", std::uint32_t{0}, ParamKind::UnsignedInt, "is the best individual preserved");
}

bool GeneticAnnealing::initialize(ServicesP state)
{
    const LoggerP logger = state->logger();
    energyBank = std::get<double>(*parameter(state, "energybank"));
    if (!(energyBank > 0)) {
        refuseConfiguration(*logger, "Error: GeneticAnnealing algorithm parameter 'energybank' must be greater than zero!");
    }
    coolingFactor = std::get<double>(*parameter(state, "coolingfactor"));
    if (!(coolingFactor > 0) || coolingFactor > 1) {
        refuseConfiguration(*logger, "Error: GeneticAnnealing algorithm parameter 'coolingfactor' must be in <0, 1]!");
    }
    elitism = std::get<std::uint32_t>(*parameter(state, "elitism")) != 0;
    // Makes the next step rebuild the thresholds; that step empties the bank, which is why
    // initialize reads it again.
    firstGeneration = true;
    bestPicker->initialize(state);
    return true;
}

bool GeneticAnnealing::stepDeme(ServicesP state, DemeP deme)
{
    const std::size_t n = deme->size();

    // 1.
    const IndividualP best = bestPicker->pick(deme->individuals());

    // Values are compared in the fitness's direction: `worse` moves a value by an amount
    // of energy towards the worse end.
    const FitnessP direction = best->fitness;
    // isBetter(0, 1) being true means lower values win, so worse adds the energy; otherwise it
    // subtracts it.
    const double worseSide = direction->isBetter(0.0, 1.0) ? 1.0 : -1.0;
    const auto worse = [worseSide](double value, double energy) { return value + worseSide * energy; };

    // 2.
    if (firstGeneration) {
        thresholds.clear();
        // Example, lower better: a bank of 200 over 10 individuals gives each threshold its
        // individual's value plus 20.
        for (const IndividualP& individual : *deme)
            thresholds.push_back(worse(individual->fitness->value(), energyBank / static_cast<double>(n)));
        energyBank = 0;
        firstGeneration = false;
    }
    assert(thresholds.size() == n && "every deme has the size of the first");

    // 3.
    for (std::size_t i = 0; i < n; ++i) {
        const IndividualP individual = (*deme)[i];
        if (elitism && individual == best)
            continue;
        // NOTE: one individual at a time, its mutation draws before its evaluation, so a
        // seed repeats the same sequence of draws.
        const IndividualP mutant = duplicate(individual);
        mutateOne(mutant);
        evaluateIndividual(mutant);
        const double value = mutant->fitness->value();
        // Accepted when the threshold is not better than the mutant's value. Example, lower
        // better: threshold 25 and v 22 add 3 to the bank and set the threshold to 22, while v 26
        // is dropped.
        if (!direction->isBetter(thresholds[i], value)) {
            energyBank += std::abs(thresholds[i] - value);
            thresholds[i] = value;
            putInPlace(individual, mutant);
        }
    }

    // 4.
    const double energyStep = energyBank * coolingFactor / static_cast<double>(n);

    // 5.
    const LoggerP logger = state->logger();
    if (logger->accepts(4))
        logger->log(4, "GeneticAnnealing: energy bank=" + formatReal(energyBank) + ", dE_=" + formatReal(energyStep));

    // 6.
    energyBank = 0;
    // Continuing the example: a bank of 30 with cooling 0.7 over 10 positions moves every
    // threshold 2.1 towards the worse end, rejected positions included.
    for (double& threshold : thresholds)
        threshold = worse(threshold, energyStep);
    return true;
}

}  // namespace evo
