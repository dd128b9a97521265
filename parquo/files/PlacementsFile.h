#pragma once

#include "parquo/layout/Placements.h"

#include <iosfwd>
#include <stdexcept>
#include <string>
#include <vector>

namespace parquo {

// The placements CSV: one row per placed piece, the record of a layout that does not
// depend on the fill that made it.

// A placements file that cannot be read. The text names the file and the line.
class PlacementsFileError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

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
