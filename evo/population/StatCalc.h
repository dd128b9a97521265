#pragma once

#include "evo/core/Forward.h"
#include "evo/core/Operator.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace evo {

// The fitness statistics of one deme or of the whole population: after each generation a
// record of the lowest, highest and average fitness value, the standard deviation, the
// number of individuals, the elapsed seconds and the evaluations counted so far, plus the
// lowest and highest value of all records. Only the newest record is kept, so a run's
// memory does not grow with its length; what is asked of the statistics (the log, the
// termination conditions, the batch statistics file) needs no more. It also keeps the
// running evaluation count: the algorithm counts every evaluation on deme 0's statistics,
// and the population's statistics take the count over when they pool the demes.
//
// Parameter:
//   stats.file  (none)  a file created empty when the parameter file sets it to a name;
//                       nothing is ever written to it
class StatCalc : public Operator {
public:
    // One record as minimum, maximum, average, standard deviation, size, elapsed seconds and
    // evaluation count, followed by the lowest and the highest value of all records.
    using Snapshot = std::array<double, 9>;

    // The places of a snapshot's items.
    enum Item : std::size_t { Minimum, Maximum, Average, Deviation, Size, Time, Evaluations, LowestEver, HighestEver };

    // Does nothing: records are made by measure and adopt. Answers false.
    bool apply(ServicesP state) override;

    // Forgets the record and the counts and keeps the state; creates or empties the
    // "stats.file" when the parameter file set it. Throws InitError with
    // "Error: can't open stats file (<name>)" when that file cannot be opened.
    bool initialize(ServicesP state) override;

    // Declares "stats.file".
    void declareParameters(ServicesP state) override;

    // Adds `evaluations` to the running evaluation count and returns the new count.
    std::uint64_t countEvaluations(std::uint64_t evaluations);

    // The running evaluation count.
    std::uint64_t evaluations() const;

    // Makes a new newest record of the fitness values of `individuals`; none may lack a
    // fitness and the list may not be empty. A single individual gets standard deviation 0.
    // Allocates nothing. True.
    bool measure(const std::vector<IndividualP>& individuals);

    // Logs the newest record at level 3: its evaluation count, maximum, minimum, average
    // and standard deviation, one per line.
    void report() const;

    // The newest record with the lowest and highest value of all records.
    Snapshot snapshot() const;

    // The newest record's lowest fitness value.
    double minimum() const;

    // The newest record's highest fitness value.
    double maximum() const;

    // The number of records made since initialize.
    std::uint64_t recordCount() const;

    // Makes a copy of the newest record of `other` the newest record and takes over its
    // lowest and highest values of all records and its record's evaluation count as the
    // running count.
    void adopt(const StatCalc& other);

    // Pools another deme's record into the newest record: extremes, evaluation count (which
    // also becomes the running count), size, average and standard deviation. True.
    bool absorb(const Snapshot& other);

private:
    struct Record {
        double minimum = 0.0;
        double maximum = 0.0;
        double average = 0.0;
        double deviation = 0.0;
        std::uint64_t size = 0;
        std::uint32_t seconds = 0;
        std::uint64_t evaluations = 0;
    };

    Record newest;
    std::uint64_t records = 0;
    // NOTE: weak, because the state owns the population that owns every statistics record.
    std::weak_ptr<Services> owner;
    double lowestEver = 0.0;
    double highestEver = 0.0;
    std::uint64_t evaluationCount = 0;
    std::string fileName;
    std::ofstream file;
};

}  // namespace evo
