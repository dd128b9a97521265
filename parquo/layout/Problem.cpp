#include "parquo/layout/Problem.h"

#include <algorithm>

namespace parquo {

std::int32_t heightLowerBound(const Problem& problem)
{
    if (problem.stripWidth < 1)
        return 0;
    const std::int64_t area = problem.totalArea;
    auto bound = static_cast<std::int32_t>((area + problem.stripWidth - 1) / problem.stripWidth);
    for (const parquo_graphics::Polygon& piece : problem.pieces)
        bound = std::max(bound, piece.height);
    return bound;
}

}  // namespace parquo
