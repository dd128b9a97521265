#include "evo/population/StatCalc.h"

#include "evo/core/FormatReal.h"
#include "evo/core/InitError.h"
#include "evo/core/Services.h"
#include "evo/population/Individual.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <string>

namespace evo {

bool StatCalc::apply(ServicesP)
{
    return false;
}

bool StatCalc::initialize(ServicesP state)
{
    owner = state;
    newest = 0;
    averages.clear();
    deviations.clear();
    maxima.clear();
    minima.clear();
    sizes.clear();
    times.clear();
    evaluationCounts.clear();
    lowestEver = 0.0;
    highestEver = 0.0;
    evaluationCount = 0;

    if (file.is_open())
        file.close();
    const RegistryP registry = state->registry();
    if (registry->isOverridden("stats.file")) {
        fileName = registry->read<std::string>("stats.file");
        file.open(fileName, std::ios::out | std::ios::trunc);
        if (!file.is_open())
            throw InitError("Error: can't open stats file (" + fileName + ")");
    }
    return true;
}

void StatCalc::declareParameters(ServicesP state)
{
    state->registry()->declare("stats.file", std::string(), ParamKind::Text, "");
}

std::uint32_t StatCalc::countEvaluations(std::uint32_t evaluations)
{
    evaluationCount += evaluations;
    return evaluationCount;
}

std::uint32_t StatCalc::evaluations() const
{
    return evaluationCount;
}

bool StatCalc::measure(const std::vector<IndividualP>& individuals)
{
    assert(!individuals.empty());
    const auto n = static_cast<std::uint32_t>(individuals.size());

    sizes.push_back(n);
    maxima.push_back(individuals.front()->fitness->value());
    minima.push_back(individuals.front()->fitness->value());
    newest = static_cast<std::uint32_t>(sizes.size() - 1);

    double sum = 0.0;
    for (const IndividualP& individual : individuals) {
        const double value = individual->fitness->value();
        if (value > maxima[newest])
            maxima[newest] = value;
        if (minima[newest] > value)
            minima[newest] = value;
        sum += value;
    }

    const double average = sum / n;
    averages.push_back(average);

    if (minima.size() < 2) {
        lowestEver = minima[newest];
        highestEver = maxima[newest];
    } else {
        if (minima[newest] < lowestEver)
            lowestEver = minima[newest];
        if (maxima[newest] > highestEver)
            highestEver = maxima[newest];
    }

    // One value has no spread; its record still gets a deviation, so the lists stay of
    // equal length.
    double deviation = 0.0;
    if (n >= 2) {
        double squares = 0.0;
        for (const IndividualP& individual : individuals) {
            const double difference = individual->fitness->value() - average;
            squares += difference * difference;
        }
        deviation = std::sqrt(squares / (n - 1));
    }
    deviations.push_back(deviation);

    const ServicesP state = owner.lock();
    times.push_back(state ? state->elapsedSeconds() : 0);
    evaluationCounts.push_back(evaluationCount);
    return true;
}

void StatCalc::report(std::optional<std::uint32_t> record) const
{
    const ServicesP state = owner.lock();
    if (!state || !state->logger()->accepts(3))
        return;
    const std::uint32_t k = indexOf(record);
    state->logger()->log(3, "Evaluations: " + std::to_string(evaluationCounts[k]) +
                                "\nStats: fitness\n\tmax: " + formatReal(maxima[k]) +
                                "\n\tmin: " + formatReal(minima[k]) +
                                "\n\tavg: " + formatReal(averages[k]) +
                                "\n\tstdev: " + formatReal(deviations[k]) + "\n");
}

StatCalc::Snapshot StatCalc::snapshot(std::optional<std::uint32_t> record) const
{
    const std::uint32_t k = indexOf(record);
    return {minima[k],
            maxima[k],
            averages[k],
            deviations[k],
            static_cast<double>(sizes[k]),
            static_cast<double>(times[k]),
            static_cast<double>(evaluationCounts[k]),
            lowestEver,
            highestEver};
}

double StatCalc::minimum(std::optional<std::uint32_t> record) const
{
    return minima[indexOf(record)];
}

double StatCalc::maximum(std::optional<std::uint32_t> record) const
{
    return maxima[indexOf(record)];
}

std::size_t StatCalc::recordCount() const
{
    return sizes.size();
}

void StatCalc::adopt(const StatCalc& other)
{
    const Snapshot taken = other.snapshot();
    minima.push_back(taken[Minimum]);
    maxima.push_back(taken[Maximum]);
    averages.push_back(taken[Average]);
    deviations.push_back(taken[Deviation]);
    sizes.push_back(static_cast<std::uint32_t>(taken[Size]));
    times.push_back(static_cast<std::uint32_t>(taken[Time]));
    evaluationCounts.push_back(static_cast<std::uint32_t>(taken[Evaluations]));
    lowestEver = taken[LowestEver];
    highestEver = taken[HighestEver];
    evaluationCount = evaluationCounts.back();
    newest = static_cast<std::uint32_t>(sizes.size() - 1);
}

bool StatCalc::absorb(const Snapshot& other)
{
    if (minima[newest] > other[Minimum])
        minima[newest] = other[Minimum];
    if (other[Maximum] > maxima[newest])
        maxima[newest] = other[Maximum];

    evaluationCounts[newest] += static_cast<std::uint32_t>(other[Evaluations]);
    evaluationCount = evaluationCounts[newest];

    // Both deviations count as population deviations. NOTE: every record holds at least
    // one individual, so the pooled form holds for a record of one as well and no deme's
    // values are dropped.
    const double g = sizes[newest];
    const double e = other[Size];
    const double total = g + e;
    const double h = averages[newest] * g;
    const double c = other[Average] * e;
    const double sigma = deviations[newest];
    const double variance =
        (sigma * sigma * g + h * h / g + other[Deviation] * other[Deviation] * e + c * c / e - (h + c) * (h + c) / total) / total;
    sizes[newest] += static_cast<std::uint32_t>(other[Size]);
    averages[newest] = (h + c) / total;
    // NOTE: for demes of equal values the difference of large squares above can round a
    // zero variance slightly below 0, whose root would be NaN.
    deviations[newest] = std::sqrt(std::max(variance, 0.0));

    if (other[LowestEver] < lowestEver)
        lowestEver = other[LowestEver];
    if (other[HighestEver] > highestEver)
        highestEver = other[HighestEver];
    return true;
}

std::uint32_t StatCalc::indexOf(std::optional<std::uint32_t> record) const
{
    return record.value_or(newest);
}

}  // namespace evo
