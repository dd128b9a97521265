#pragma once

#include "parquo/GraphicsStruct.h"

#include <cstdint>
#include <iosfwd>
#include <stdexcept>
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

// A placements file that cannot be read. The text names the file and the line.
class PlacementsFileError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The placements of `layout`, the layout of `order` (piece numbers, in placement order).
std::vector<Placement> placementsOf(const parquo_graphics::GraphicsStruct& layout,
                                    const std::vector<std::int32_t>& order);

// Writes the header "<numberColumn>,piece,type,x,y,width,height" ("run" or "line" as the
// number column), for the files of a batch or of a result file; with a `unit`, the four
// lengths name it: "x (mm)".
void writePlacementsHeader(std::ostream& out, const std::string& numberColumn, const std::string& unit = "");

// Writes one row per placement of `block`, each led by the block's number.
void writePlacements(std::ostream& out, const PlacementBlock& block);

// Reads a placements file as writePlacements writes it: a header naming the columns
// piece, type, x, y, width and height (in any order and letter case, a unit in
// parentheses after a name passed over), optionally led by a
// number column ("run" or "line") whose value groups the rows into blocks; without one,
// every row belongs to one block numbered 1. Blank lines are skipped, a CR before a line's
// end is dropped. `fileName` names the file in messages. Throws PlacementsFileError for a
// missing column, a row with too few or too many fields, or a field that is not a whole
// number.
std::vector<PlacementBlock> readPlacements(std::istream& in, const std::string& fileName);

}  // namespace parquo
