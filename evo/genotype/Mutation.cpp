#include "evo/genotype/Mutation.h"

#include <utility>

namespace evo {

void Mutation::addOperators(std::vector<MutationOpP> operators)
{
    operatorLists.push_back(std::move(operators));
}

}  // namespace evo
