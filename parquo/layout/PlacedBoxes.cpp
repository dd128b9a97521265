/*
 * Answers the strip's occupancy questions by scanning the list of placed boxes, so each query
 * costs time in the number of pieces placed; band arguments are ignored and occupy reports band 0
 * for both ends.
 */
#include "parquo/layout/PlacedBoxes.h"

#include <algorithm>

namespace parquo {

void PlacedBoxes::reset(std::size_t pieceCount)
{
    boxes.clear();
    boxes.reserve(pieceCount);
}

bool PlacedBoxes::fits(Band, std::int32_t x, std::int32_t y, std::int32_t width, std::int32_t height) const
{
    // Edges are summed in 64 bits so x+width near the 32-bit limit cannot wrap before the overlap
    // test.
    const std::int64_t right = std::int64_t{x} + width;
    const std::int64_t top = std::int64_t{y} + height;
    return std::none_of(boxes.begin(), boxes.end(), [&](const Box& box) {
        // Half-open overlap: a box with right 5 does not touch a query starting at x 5.
        return box.left < right && x < box.right && box.bottom < top && y < box.top;
    });
}

std::int32_t PlacedBoxes::freeHeight(Band, std::int32_t x, std::int32_t y, std::int32_t limit) const
{
    std::int32_t height = limit;
    for (const Box& box : boxes) {
        // Only boxes in column x starting above y cut the run: limit 10, a box from row 7, y 3
        // gives 4.
        if (box.left <= x && x < box.right && box.bottom > y)
            height = std::min(height, box.bottom - y);
    }
    return height;
}

std::int32_t PlacedBoxes::freeWidth(Band, std::int32_t x, std::int32_t y, std::int32_t limit) const
{
    std::int32_t width = limit;
    for (const Box& box : boxes) {
        // A box crossing row y that ends right of x stops the run at its left edge; max with 0
        // yields 0 when it already covers x.
        if (box.bottom <= y && y < box.top && x < box.right)
            width = std::min(width, std::max(box.left - x, 0));
    }
    return width;
}

std::pair<PlacedBoxes::Band, PlacedBoxes::Band> PlacedBoxes::occupy(Band, std::int32_t x, std::int32_t y,
                                                                     std::int32_t width, std::int32_t height)
{
    boxes.push_back({x, x + width, y, y + height});
    return {0, 0};
}

}  // namespace parquo
