#pragma once

#include "evo/core/Forward.h"
#include "evo/core/Randomizer.h"
#include "evo/population/Individual.h"

#include <cstddef>
#include <memory>
#include <vector>

namespace evo {

// The way algorithms choose individuals from a list. Every pick of an empty list is empty.
class SelectionOperator {
public:
    virtual ~SelectionOperator() = default;

    // Keeps what the operator needs from the state.
    virtual bool initialize(ServicesP state) = 0;

    // One individual of `pool`.
    virtual IndividualP pick(const std::vector<IndividualP>& pool) = 0;
};

// ---- uniform

// Any individual with equal chance.
class SelRandomOp : public SelectionOperator {
public:
    bool initialize(ServicesP state) override;
    IndividualP pick(const std::vector<IndividualP>& pool) override;

private:
    RandomizerP random;
};

// ---- by rank

// The best individual; of equally good ones the last.
class SelBestOp : public SelectionOperator {
public:
    bool initialize(ServicesP state) override;
    IndividualP pick(const std::vector<IndividualP>& pool) override;
};

// The worst individual; of equally bad ones the first.
class SelWorstOp : public SelectionOperator {
public:
    bool initialize(ServicesP state) override;
    IndividualP pick(const std::vector<IndividualP>& pool) override;
};

// ---- by fitness

// A roulette wheel over linearly scaled fitness values: the best individual weighs the
// selection pressure, the worst 1. A pressure below 1 favours the worse individuals.
class SelFitnessProportionalOp : public SelectionOperator {
public:
    // Sets the pressure back to 10.
    bool initialize(ServicesP state) override;
    IndividualP pick(const std::vector<IndividualP>& pool) override;

    // `count` individuals of `pool`, drawn with replacement.
    std::vector<IndividualP> pickMany(const std::vector<IndividualP>& pool, std::size_t count);

    // Takes a pressure above 0; ignores any other and answers false.
    bool setPressure(double pressure);

private:
    // The running sums of the individuals' weights, in list order.
    const std::vector<double>& wheel(const std::vector<IndividualP>& pool);

    RandomizerP random;
    double selectionPressure = 10.0;
    std::vector<double> sums;
};

}  // namespace evo
