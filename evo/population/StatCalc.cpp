/*
 * Keeps the newest fitness record of a deme or a population, together with all-time extremes and a
 * running evaluation count. measure computes a record from individuals. adopt copies another
 * statistics object's record, and absorb pools a deme's snapshot into the current record.
 * initialize resets every count and holds the state only weakly, for the elapsed time and the
 * logger. It must come before measure or report have anything to use.
 */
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
    // Records come only from explicit calls, so applying as an operator does nothing.
    return false;
}

bool StatCalc::initialize(ServicesP state)
{
    owner = state;
    newest = Record();
    records = 0;
    lowestEver = 0.0;
    highestEver = 0.0;
    evaluationCount = 0;

    // Reinitialising closes any earlier file first, so the stream can be reopened.
    if (file.is_open())
        file.close();
    const RegistryP registry = state->registry();
    fileName = registry->read<std::string>("stats.file");
    // Only a name set in the parameter file counts. trunc empties an existing file, and a failed
    // open aborts initialisation.
    if (registry->isOverridden("stats.file") && !fileName.empty()) {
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

std::uint64_t StatCalc::countEvaluations(std::uint64_t evaluations)
{
    evaluationCount += evaluations;
    return evaluationCount;
}

std::uint64_t StatCalc::evaluations() const
{
    return evaluationCount;
}

bool StatCalc::measure(const std::vector<IndividualP>& individuals)
{
    assert(!individuals.empty());
    const std::size_t n = individuals.size();

    Record record;
    record.size = n;
    // Seeding from the first value keeps negative or large fitness values from being compared with
    // the default 0.0.
    record.minimum = record.maximum = individuals.front()->fitness->value();
    double sum = 0.0;
    for (const IndividualP& individual : individuals) {
        const double value = individual->fitness->value();
        if (value > record.maximum)
            record.maximum = value;
        if (record.minimum > value)
            record.minimum = value;
        sum += value;
    }
    record.average = sum / static_cast<double>(n);

    // The first record seeds the all-time extremes. Otherwise an all-negative run would keep a
    // highest ever of 0.
    if (records == 0) {
        lowestEver = record.minimum;
        highestEver = record.maximum;
    } else {
        if (record.minimum < lowestEver)
            lowestEver = record.minimum;
        if (record.maximum > highestEver)
            highestEver = record.maximum;
    }

    // One value has no spread.
    if (n >= 2) {
        double squares = 0.0;
        for (const IndividualP& individual : individuals) {
            const double difference = individual->fitness->value() - record.average;
            squares += difference * difference;
        }
        // This is the sample deviation, dividing by n - 1. Values 1, 2 and 3 give an average of 2,
        // squares of 2, and a deviation of sqrt(2 / 2) = 1.
        record.deviation = std::sqrt(squares / static_cast<double>(n - 1));
    }

    const ServicesP state = owner.lock();
    // An expired state leaves the record at 0 seconds.
    record.seconds = state ? state->elapsedSeconds() : 0;
    record.evaluations = evaluationCount;
    newest = record;
    ++records;
    return true;
}

void StatCalc::report() const
{
    const ServicesP state = owner.lock();
    // Returning early avoids formatting a message the logger would drop.
    if (!state || !state->logger()->accepts(3))
        return;
    state->logger()->log(3, "Evaluations: " + std::to_string(newest.evaluations) +
                                "\nStats: fitness\n\tmax: " + formatReal(newest.maximum) +
                                "\n\tmin: " + formatReal(newest.minimum) +
                                "\n\tavg: " + formatReal(newest.average) +
                                "\n\tstdev: " + formatReal(newest.deviation) + "\n");
}

StatCalc::Snapshot StatCalc::snapshot() const
{
    // The order must match the Item enum, because absorb reads snapshots by those places.
    return {newest.minimum,
            newest.maximum,
            newest.average,
            newest.deviation,
            static_cast<double>(newest.size),
            static_cast<double>(newest.seconds),
            static_cast<double>(newest.evaluations),
            lowestEver,
            highestEver};
}

double StatCalc::minimum() const
{
    return newest.minimum;
}

double StatCalc::maximum() const
{
    return newest.maximum;
}

std::uint64_t StatCalc::recordCount() const
{
    return records;
}

void StatCalc::adopt(const StatCalc& other)
{
    newest = other.newest;
    // An adopted record counts as a record made, and the running count is taken from it.
    ++records;
    lowestEver = other.lowestEver;
    highestEver = other.highestEver;
    evaluationCount = newest.evaluations;
}

bool StatCalc::absorb(const Snapshot& other)
{
    if (newest.minimum > other[Minimum])
        newest.minimum = other[Minimum];
    if (other[Maximum] > newest.maximum)
        newest.maximum = other[Maximum];

    // The evaluation counts add up, and the total replaces the running count. Elapsed seconds stay
    // this record's own, and records is not increased.
    newest.evaluations += static_cast<std::uint64_t>(other[Evaluations]);
    evaluationCount = newest.evaluations;

    // Both deviations count as population deviations. NOTE: every record holds at least
    // one individual, so the pooled form holds for a record of one as well and no deme's
    // values are dropped.
    const double g = static_cast<double>(newest.size);
    const double e = other[Size];
    const double total = g + e;
    const double h = newest.average * g;
    const double c = other[Average] * e;
    const double sigma = newest.deviation;
    const double variance =
        (sigma * sigma * g + h * h / g + other[Deviation] * other[Deviation] * e + c * c / e - (h + c) * (h + c) / total) / total;
    newest.size += static_cast<std::uint64_t>(other[Size]);
    newest.average = (h + c) / total;
    // NOTE: for demes of equal values the difference of large squares above can round a
    // zero variance slightly below 0, whose root would be NaN.
    newest.deviation = std::sqrt(std::max(variance, 0.0));

    if (other[LowestEver] < lowestEver)
        lowestEver = other[LowestEver];
    if (other[HighestEver] > highestEver)
        highestEver = other[HighestEver];
    return true;
}

}  // namespace evo
