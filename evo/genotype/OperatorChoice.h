#pragma once

#include "evo/core/FormatReal.h"
#include "evo/core/Logger.h"
#include "evo/core/Randomizer.h"
#include "evo/core/Registry.h"
#include "evo/genotype/Genotype.h"

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

namespace evo {

class State;
using StateP = std::shared_ptr<State>;

// What the crossover and mutation dispatchers share: which genotypes they vary and how
// they pick one of a genotype's operators by the operators' probabilities.

// Whether a dispatcher varies one random genotype of an individual or all of them.
enum class DispatchMode { Random, All };

// The mode named by the text parameter `key` ("random" or "all"); any other text is
// warned of at level 1 and gives random.
DispatchMode readDispatchMode(const Registry& registry, Logger& logger, const std::string& key);

// One flag per genotype, set for the indices listed (separated by white space) in the
// text parameter `key`; the list ends at the first word that is not an index. An index
// that names no genotype is logged at level 1 and thrown as InitError.
std::vector<bool> readProtectedGenotypes(const Registry& registry, Logger& logger, const std::string& key,
                                         std::size_t genotypeCount);

// Initialises the operators of one genotype with `state` and answers their cumulative
// probabilities, in list order, ending at exactly 1. When every probability is 0 the
// first entry is -1: the operator is then chosen uniformly. A sum other than 1 is warned
// of at level 1, naming the genotype and the `kind` of operators ("crossover").
template <typename OperatorP>
std::vector<double> cumulativeProbabilities(const std::vector<OperatorP>& operators, const StateP& state,
                                            Logger& logger, const char* kind)
{
    std::vector<double> table;
    double sum = 0.0;
    for (const OperatorP& op : operators) {
        op->state = state;
        op->initialize(state);
        sum += op->probability;
        table.push_back(sum);
    }
    if (sum == 0.0) {
        table.front() = -1.0;
    } else if (sum != 1.0) {
        logger.log(1, "Warning: " + operators.front()->genotype->name() + " " + kind
                          + " operators: cumulative probability not equal to 1 (sum = " + formatReal(sum) + ")");
        for (double& entry : table)
            entry /= sum;
    }
    return table;
}

// The index of the operator to use by a genotype's table: the first whose cumulative
// probability reaches a uniform real, or a uniform index when the table asks for one.
std::size_t chooseOperator(const std::vector<double>& table, Randomizer& random);

}  // namespace evo
