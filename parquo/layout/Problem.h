#pragma once

#include "parquo/layout/Polygon.h"

#include <cstdint>
#include <string>
#include <vector>

namespace parquo {

// The data of one loaded problem: every piece with its copies expanded (a piece's
// number is its position in `pieces`), the strip width, the file's size value (the
// number of positions of an order) and the summed area of all pieces.
struct Problem {
    std::int32_t totalArea = 0;
    std::int32_t stripWidth = 0;
    std::vector<parquo_graphics::Polygon> pieces;
    std::int32_t pieceCount = 0;
    // The length a cell stands for ("mm"), shown beside sizes and heights; empty when the
    // file names none.
    std::string unit;
};

}  // namespace parquo
