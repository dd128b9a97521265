#pragma once

#include "parquo/layout/GraphicsStruct.h"

#include <cstdint>
#include <string>
#include <vector>

namespace parquo {

// Where one piece lies: its number in the problem, its type, the lower-left cell it
// covers and its size, all in cells.
struct Placement {
    std::int32_t piece = 0;
    std::int32_t type = 0;
    std::int32_t x = 0;
    std::int32_t y = 0;
    std::int32_t width = 0;
    std::int32_t height = 0;
    // Whether the piece lies turned by a quarter; width and height are as it lies.
    bool turned = false;
};

// The placements of one layout, numbered as the layout they belong to (a run or a line
// of a result file).
struct PlacementBlock {
    std::int64_t number = 0;
    std::vector<Placement> placements;
    // What the number counts, the name of its column: "run", "line", or "layout" when a
    // file had no number column.
    std::string kind = "layout";
};

// The placements of `layout`, the layout of `order`: piece numbers in placement order and,
// where pieces may turn, turn tokens (the numbers from `pieceCount` on), passed over here.
std::vector<Placement> placementsOf(const parquo_graphics::GraphicsStruct& layout,
                                    const std::vector<std::int32_t>& order, std::size_t pieceCount);

}  // namespace parquo
