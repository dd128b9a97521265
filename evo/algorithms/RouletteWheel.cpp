#include "evo/algorithms/RouletteWheel.h"

#include "evo/core/FormatReal.h"
#include "evo/core/Services.h"
#include "evo/population/Deme.h"

#include <cstddef>
#include <vector>

namespace evo {

namespace {

// n * rate / 2, truncated; none for a rate of 0 or below.
std::size_t crossingCount(std::size_t demeSize, double rate)
{
    const double crossings = static_cast<double>(demeSize) * rate / 2;
    // NOTE: tested before the conversion, which is undefined for a negative count.
    return crossings > 0 ? static_cast<std::size_t>(crossings) : 0;
}

}  // namespace

RouletteWheel::RouletteWheel()
    : Algorithm("RouletteWheel"),
      proportionalPicker(std::make_shared<SelFitnessProportionalOp>()),
      randomPicker(std::make_shared<SelRandomOp>()),
      bestPicker(std::make_shared<SelBestOp>())
{
}

void RouletteWheel::declareParameters(ServicesP state)
{
    declareParameter(state, "crxprob", 0.5, ParamKind::Double, "crossover rate");
    declareParameter(state, "selpressure", 10.0, ParamKind::Double,
                     "selection pressure: how much is the best individual 'better' than the worst");
}

bool RouletteWheel::initialize(ServicesP state)
{
    proportionalPicker->initialize(state);
    randomPicker->initialize(state);
    bestPicker->initialize(state);
    crossoverRate = std::get<double>(*parameter(state, "crxprob"));
    selectionPressure = std::get<double>(*parameter(state, "selpressure"));
    proportionalPicker->setPressure(selectionPressure);
    return true;
}

bool RouletteWheel::stepDeme(ServicesP state, DemeP deme)
{
    const LoggerP logger = state->logger();
    const std::size_t n = deme->size();

    // 1. The best of the previous generation, kept for step 8.
    const IndividualP elite = duplicate(bestPicker->pick(deme->individuals()));

    // 2, 3. Copies, so that an individual selected twice becomes two independent ones.
    const std::vector<IndividualP> selected = proportionalPicker->pickMany(deme->individuals(), n);
    for (std::size_t i = 0; i < n; ++i)
        putInPlace((*deme)[i], duplicate(selected[i]));

    // 4.
    if (logger->accepts(5)) {
        logger->log(5, "Selected individuals:");
        for (const IndividualP& individual : *deme)
            logger->log(5, formatReal(individual->fitness->value()));
    }

    // 5. Each crossing sees the children of the crossings before it.
    const std::size_t crossings = crossingCount(n, crossoverRate);
    for (std::size_t k = 0; k < crossings; ++k) {
        // NOTE: both parents are drawn before the crossovers draw, and child 1 is crossed
        // before child 2, so a seed repeats the same sequence of draws.
        const IndividualP parent1 = randomPicker->pick(deme->individuals());
        const IndividualP parent2 = randomPicker->pick(deme->individuals());
        if (logger->accepts(5))
            logger->log(5, "Parents: " + formatReal(parent1->fitness->value()) + ", "
                               + formatReal(parent2->fitness->value()));
        const IndividualP child1 = duplicate(parent1);
        const IndividualP child2 = duplicate(parent2);
        combine(parent1, parent2, child1);
        combine(parent1, parent2, child2);
        // When both parents are one individual, child 2 ends up in its place.
        putInPlace(parent1, child1);
        putInPlace(parent2, child2);
    }

    // 6.
    mutateAll(deme->individuals());

    // 7. Copies that were neither crossed nor mutated keep the fitness they were copied with.
    for (const IndividualP& individual : *deme) {
        if (!individual->fitness->isCurrent())
            evaluateIndividual(individual);
    }

    // 8.
    const IndividualP drawn = randomPicker->pick(deme->individuals());
    if (elite->fitness->outranks(*drawn->fitness))
        putInPlace(drawn, elite);
    return true;
}

}  // namespace evo
