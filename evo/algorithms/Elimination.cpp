#include "evo/algorithms/Elimination.h"

#include "evo/core/InitError.h"
#include "evo/core/Services.h"
#include "evo/population/Deme.h"

#include <cassert>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace evo {

Elimination::Elimination()
    : Algorithm("Elimination"),
      proportionalPicker(std::make_shared<SelFitnessProportionalOp>()),
      randomPicker(std::make_shared<SelRandomOp>()),
      bestPicker(std::make_shared<SelBestOp>())
{
}

void Elimination::declareParameters(ServicesP state)
{
    declareParameter(state, "gengap", 0.6, ParamKind::Double,
                     "generation gap (percentage of population to be eliminated)");
    declareParameter(state, "selpressure", 10.0, ParamKind::Double,
                     "selection pressure: how much is the worst individual 'worse' than the best");
}

bool Elimination::initialize(ServicesP state)
{
    proportionalPicker->initialize(state);
    randomPicker->initialize(state);
    bestPicker->initialize(state);
    generationGap = std::get<double>(*parameter(state, "gengap"));
    if (!(generationGap > 0) || generationGap > 1) {
        refuseConfiguration(*state->logger(), "Error: generation gap parameter in Elimination algorithm must be in <0, 1]!");
    }
    selectionPressure = std::get<double>(*parameter(state, "selpressure"));
    // The reciprocal makes the worse individuals the likelier picks. 0 has none: it is
    // ignored like every value not above 0, instead of handing the wheel an infinite
    // pressure, whose weights are not numbers.
    const double reciprocal = 1 / selectionPressure;
    if (std::isfinite(reciprocal))
        proportionalPicker->setPressure(reciprocal);
    return true;
}

bool Elimination::stepDeme(ServicesP, DemeP deme)
{
    const std::size_t n = deme->size();

    // 1.
    const IndividualP elite = duplicate(bestPicker->pick(deme->individuals()));

    // 2, 3.
    std::vector<IndividualP> survivors = deme->individuals();
    const auto k = static_cast<std::size_t>(generationGap * static_cast<double>(n));
    assert(k <= n);

    // 4. The wheel is made anew from the survivors for every pick.
    for (std::size_t i = 0; i < k; ++i)
        dropFrom(proportionalPicker->pick(survivors), survivors);

    // 5. The deme is still the previous generation, eliminated individuals included.
    for (std::size_t i = 0; i < k; ++i) {
        // NOTE: both parents are drawn before the crossover draws, so a seed repeats the
        // same sequence of draws.
        const IndividualP parent1 = randomPicker->pick(deme->individuals());
        const IndividualP parent2 = randomPicker->pick(deme->individuals());
        const IndividualP child = duplicate(parent1);
        combine(parent1, parent2, child);
        survivors.push_back(child);
    }

    // 6. By index, not by the position an individual carries: a survivor put at a lower
    // index still stands at its old one until that is refilled, but already carries the new.
    for (std::size_t i = 0; i < n; ++i)
        deme->put(static_cast<std::uint32_t>(i), survivors[i]);

    // 7.
    mutateAll(deme->individuals());

    // 8.
    for (const IndividualP& individual : *deme) {
        if (!individual->fitness->isCurrent())
            evaluateIndividual(individual);
    }

    // 9.
    const IndividualP drawn = proportionalPicker->pick(deme->individuals());
    if (elite->fitness->outranks(*drawn->fitness))
        putInPlace(drawn, elite);
    return true;
}

}  // namespace evo
