#pragma once

#include "parquo/layout/Placements.h"
#include "parquo/layout/Problem.h"

#include <cstdint>
#include <string>
#include <vector>

namespace parquo {

// What checking a layout found: its faults, each naming the pieces involved, and its
// figures, as far as the placements give them.
struct LayoutCheckResult {
    std::vector<std::string> faults;
    // The highest top edge of the placements (0 without any).
    std::int64_t usedHeight = 0;
    // The whole percent of the used strip the problem's pieces cover, truncated; 0 without
    // a used height.
    std::int64_t fitness = 0;
    // The cells of the used strip no piece covers.
    std::int64_t wasteCells = 0;
};

// The most faults a check lists one by one; a last fault says how many more there are.
constexpr std::size_t MaxListedFaults = 50;

// Checks `placements` against `problem` without the placement code: every piece of the
// problem is placed exactly once, with its own size and type, inside the strip (at x and y
// from 0, and no cell beyond the strip's width), and no two pieces share a cell. Faults
// read "piece 9 is missing", "piece 4 is placed 2 times", "piece 3 is 5 x 2 cells, placed as
// 2 x 5", "piece 3 is of type 2, placed as type 7", "piece 8 lies outside the strip, 20
// cells wide: it covers the cells x 18 to 22, y 0 to 3", "pieces 12 and 40 overlap in the
// cell (31, 7)" (the lowest, then leftmost cell they share).
LayoutCheckResult checkLayout(const Problem& problem, const std::vector<Placement>& placements);

}  // namespace parquo
