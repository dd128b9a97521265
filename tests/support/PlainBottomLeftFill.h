#pragma once

#include "parquo/layout/GraphicsStruct.h"
#include "parquo/layout/Problem.h"

#include <cstdint>
#include <vector>

namespace parquo::test {

// Bottom-left fill written literally, as the oracle for the fast placement: every
// candidate corner, in bottom-left order, is tried against every placed piece. Slow (the
// cube of the number of pieces) and obviously right.
parquo_graphics::GraphicsStructP plainBottomLeftFill(const Problem& problem, const std::vector<std::int32_t>& order);

// The fitness of the layout plainBottomLeftFill gives.
double plainLayoutFitness(const Problem& problem, const std::vector<std::int32_t>& order);

}  // namespace parquo::test
