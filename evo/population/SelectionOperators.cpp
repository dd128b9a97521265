/*
 * Implements the selection operators over a list of individuals. Rank-based picks scan the list
 * with the fitness's outranks relation. The fitness-proportional operator builds a roulette wheel
 * of running weight sums from the best and worst fitness values. It then draws one individual by a
 * linear scan or many by binary search over that one wheel. Each random operator needs initialize
 * to fetch the state's randomizer before it picks.
 */
#include "evo/population/SelectionOperators.h"

#include "evo/core/Services.h"

#include <cmath>

namespace evo {

namespace {

bool outranks(const IndividualP& a, const IndividualP& b)
{
    return a->fitness->outranks(*b->fitness);
}

// A candidate takes over whenever the current best does not outrank it. So among ties the later
// one wins, as with an all-equal list, where the last index is returned.
std::size_t bestIndex(const std::vector<IndividualP>& pool)
{
    std::size_t best = 0;
    for (std::size_t i = 1; i < pool.size(); ++i) {
        if (!outranks(pool[best], pool[i]))
            best = i;
    }
    return best;
}

// The current worst moves only when it outranks the candidate, so the first of equally bad
// individuals stays.
std::size_t worstIndex(const std::vector<IndividualP>& pool)
{
    std::size_t worst = 0;
    for (std::size_t i = 1; i < pool.size(); ++i) {
        if (outranks(pool[worst], pool[i]))
            worst = i;
    }
    return worst;
}

}  // namespace

// ---- uniform

bool SelRandomOp::initialize(ServicesP state)
{
    random = state->randomizer();
    return true;
}

IndividualP SelRandomOp::pick(const std::vector<IndividualP>& pool)
{
    if (pool.empty())
        return nullptr;
    // Draws an index from 0 to size - 1.
    return pool[static_cast<std::size_t>(random->uniformInt(0, static_cast<std::int32_t>(pool.size()) - 1))];
}

// ---- by rank

bool SelBestOp::initialize(ServicesP)
{
    return true;
}

IndividualP SelBestOp::pick(const std::vector<IndividualP>& pool)
{
    return pool.empty() ? nullptr : pool[bestIndex(pool)];
}

bool SelWorstOp::initialize(ServicesP)
{
    return true;
}

IndividualP SelWorstOp::pick(const std::vector<IndividualP>& pool)
{
    return pool.empty() ? nullptr : pool[worstIndex(pool)];
}

// ---- by fitness

bool SelFitnessProportionalOp::initialize(ServicesP state)
{
    random = state->randomizer();
    // Resets the pressure, so a setPressure made before initialize is lost.
    selectionPressure = 10.0;
    return true;
}

bool SelFitnessProportionalOp::setPressure(double pressure)
{
    // Written as a negated comparison, so a NaN pressure is refused as well.
    if (!(pressure > 0))
        return false;
    selectionPressure = pressure;
    return true;
}

// Each weight is 1 + (pressure - 1)(f - worst)/(best - worst). Example: values 2, 4 and 6 with
// pressure 10 give weights 1, 5.5 and 10, so the sums are 1, 6.5 and 16.5. Because best and worst
// are chosen by outranks, the formula also holds when lower values are better.
const std::vector<double>& SelFitnessProportionalOp::wheel(const std::vector<IndividualP>& pool)
{
    double best = pool[bestIndex(pool)]->fitness->value();
    const double worst = pool[worstIndex(pool)]->fitness->value();
    // Spreads that differ by less than 1e-6 would divide by almost zero. With a unit spread, every
    // weight stays near 1 and the draw is close to uniform.
    if (std::fabs(best - worst) < 1e-6)
        best = worst + 1;
    // The member buffer is reused, so the returned reference holds only until the next wheel call.
    sums.clear();
    double sum = 0.0;
    for (const IndividualP& individual : pool) {
        sum += 1 + (selectionPressure - 1) * (individual->fitness->value() - worst) / (best - worst);
        sums.push_back(sum);
    }
    return sums;
}

IndividualP SelFitnessProportionalOp::pick(const std::vector<IndividualP>& pool)
{
    if (pool.empty())
        return nullptr;
    const std::vector<double>& running = wheel(pool);
    // Chooses the first running sum not below r. With the sums 1, 6.5 and 16.5 and r = 7, the scan
    // stops at index 2. The bound keeps the scan on the last entry.
    const double r = random->uniformReal() * running.back();
    std::size_t chosen = 0;
    while (chosen + 1 < running.size() && r > running[chosen])
        ++chosen;
    return pool[chosen];
}

// The wheel is built once for all draws, and each draw is a binary search.
std::vector<IndividualP> SelFitnessProportionalOp::pickMany(const std::vector<IndividualP>& pool, std::size_t count)
{
    std::vector<IndividualP> chosen;
    if (pool.empty())
        return chosen;
    const std::vector<double>& running = wheel(pool);
    chosen.reserve(count);
    for (std::size_t k = 0; k < count; ++k) {
        const double r = random->uniformReal() * running.back();
        std::size_t low = 0;
        std::size_t high = running.size() - 1;
        while (low + 1 < high) {
            const std::size_t middle = (low + high) / 2;
            if (running[middle] > r)
                high = middle;
            else
                low = middle;
        }
        chosen.push_back(pool[running[low] >= r ? low : high]);
    }
    return chosen;
}

}  // namespace evo
