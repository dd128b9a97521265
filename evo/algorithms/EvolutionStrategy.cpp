/*
 * Runs an evolution strategy group by group. initialize checks the parameters once. stepDeme then
 * cuts each deme into consecutive groups of mu, breeds lambda offspring per group from that
 * group's parents only, and writes the best mu candidates back over the group's positions. Groups
 * never overlap, so no group's result becomes a parent elsewhere in the same generation.
 */
#include "evo/algorithms/EvolutionStrategy.h"

#include "evo/core/InitError.h"
#include "evo/core/Services.h"
#include "evo/population/Deme.h"
#include "evo/population/Population.h"
#include "evo/variation/Mutation.h"

#include <algorithm>
#include <cstddef>
#include <string>
#include <vector>

namespace evo {

EvolutionStrategy::EvolutionStrategy() : Algorithm("EvolutionStrategy"), randomPicker(std::make_shared<SelRandomOp>())
{
}

void EvolutionStrategy::declareParameters(ServicesP state)
{
    declareParameter(state, "lambda", std::uint32_t{4}, ParamKind::UnsignedInt,
                     "number of offspring created in each iteration (default: 4)");
    declareParameter(state, "rho", std::uint32_t{1}, ParamKind::UnsignedInt,
                     "number of parents used to create an offspring; may be 1 or 2 (default: 1)");
    declareParameter(state, "mu", std::uint32_t{1}, ParamKind::UnsignedInt,
                     "the size of parent population (default: 1)");
    declareParameter(state, "selection", std::string("plus"), ParamKind::Text,
                     "selection scheme: \"plus\", uses both parents and offspring) or \"comma\", uses just offspring "
                     "(default: plus)");
}

bool EvolutionStrategy::initialize(ServicesP state)
{
    randomPicker->initialize(state);
    lambda = std::get<std::uint32_t>(*parameter(state, "lambda"));
    rho = std::get<std::uint32_t>(*parameter(state, "rho"));
    if (rho != 1 && rho != 2)
        refuseConfiguration(*state->logger(), "Error: number of parents to create an offspring in EvolutionStrategy can only be 1 or 2!");
    mu = std::get<std::uint32_t>(*parameter(state, "mu"));
    // Checked before the modulo below: with rho already 1 or 2, passing here means mu is at least
    // 1, so neither that modulo nor the division in stepDeme divides by zero.
    if (mu < rho)
        refuseConfiguration(*state->logger(), "Error: size of parent population in EvolutionStrategy must be greater than number of parents "
                      "to create an offspring!");
    // Example: a population.size of 10 with mu 3 is refused, since stepDeme would form 3 groups
    // and leave position 9 untouched.
    if (state->registry()->read<std::uint32_t>("population.size") % mu != 0)
        refuseConfiguration(*state->logger(), "Error: \"population.size\" parameter must be a multiple of size of parent population (mu) in "
                      "EvolutionStrategy algorithm!");
    const std::string selection = std::get<std::string>(*parameter(state, "selection"));
    if (selection != "plus" && selection != "comma")
        refuseConfiguration(*state->logger(), "Error: selection type in EvolutionStrategy can only be \"plus\" or \"comma\"!");
    plus = selection == "plus";
    // NOTE: the offspring of a group are held at once, so they must fit where the population does.
    if (std::uint64_t{lambda} * Population::individualBytes(state) > Population::MaxBytes)
        refuseConfiguration(*state->logger(), "Error: 'EvolutionStrategy.lambda' is " + std::to_string(lambda) + ": its offspring need more than "
                                                  + std::to_string(Population::MaxBytes / (1024 * 1024)) + " MiB of memory!");
    // With comma the parents are dropped, so at lambda equal to mu every offspring would survive
    // unselected.
    if (!plus && lambda <= mu)
        refuseConfiguration(*state->logger(), "Error: offspring number (lambda) in comma EvolutionStrategy must be greater than the number of "
                      "parents (mu)!");
    return true;
}

bool EvolutionStrategy::stepDeme(ServicesP, DemeP deme)
{
    // Example: a deme of 6 with mu 2 gives groups at positions 0-1, 2-3 and 4-5, and with lambda 4
    // that is 12 evaluations.
    const std::size_t groups = deme->size() / mu;
    for (std::size_t g = 0; g < groups; ++g) {
        const auto first = deme->individuals().begin() + static_cast<std::ptrdiff_t>(g * mu);
        // A copy of the group's pointers, so this list stays as it was while step 3 writes to
        // those positions.
        const std::vector<IndividualP> parents(first, first + mu);

        // 1.
        std::vector<IndividualP> offspring;
        for (std::uint32_t k = 0; k < lambda; ++k) {
            const IndividualP parent1 = randomPicker->pick(parents);
            IndividualP child;
            if (rho == 1) {
                child = duplicate(parent1);
                mutation->alter(child);
            } else {
                // NOTE: every redraw of the second parent is a draw of its own, made before
                // the crossover draws. Initialisation ensures a group of two or more.
                IndividualP parent2 = randomPicker->pick(parents);
                // Compares pointers, so only the very same individual is redrawn; a distinct one
                // with equal fitness is accepted.
                while (parent2 == parent1)
                    parent2 = randomPicker->pick(parents);
                child = duplicate(parent1);
                combine(parent1, parent2, child);
            }
            offspring.push_back(child);
            // Evaluated here so that every offspring's fitness is current before the sort compares
            // it.
            evaluateIndividual(child);
        }

        // 2. Stable, so equally good candidates keep their order (parents before offspring)
        // and a seed repeats a run with any standard library.
        std::vector<IndividualP> candidates = plus ? parents : std::vector<IndividualP>{};
        candidates.insert(candidates.end(), offspring.begin(), offspring.end());
        // outranks acts as the strict ordering, putting the better first. Example: plus with mu 1
        // and lambda 4 sorts five candidates, and an offspring merely as good as the parent stays
        // behind it, so the parent is kept.
        std::stable_sort(candidates.begin(), candidates.end(), [](const IndividualP& a, const IndividualP& b) {
            return a->fitness->outranks(*b->fitness);
        });

        // 3.
        for (std::uint32_t k = 0; k < mu; ++k)
            deme->put(static_cast<std::uint32_t>(g * mu + k), candidates[k]);
    }
    return true;
}

}  // namespace evo
