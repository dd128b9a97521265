#include "evo/genotype/Crossover.h"

#include <utility>

namespace evo {

void Crossover::addOperators(std::vector<CrossoverOpP> operators)
{
    operatorLists.push_back(std::move(operators));
}

}  // namespace evo
