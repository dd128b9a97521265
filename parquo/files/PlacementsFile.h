#pragma once

#include "parquo/layout/Placements.h"
#include "parquo/layout/Problem.h"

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
// number column), for the files of a batch or of a result file of `problem`; with its unit,
// the four lengths name it: "x (mm)". A problem with turning, a kerf, margins, a cell
// length other than one unit or type names adds the columns "rotated,name"; without any of
// these, the file is as it always was.
void writePlacementsHeader(std::ostream& out, const std::string& numberColumn, const Problem& problem);

// Writes one row per placement of `block`, a layout of `problem`, each led by the block's
// number: the lengths in the problem's unit (lengthInUnit), and, where the header has them,
// 1 or 0 for a piece that lies turned or not and the name of its type (empty without one,
// quoted as CSV needs it).
void writePlacements(std::ostream& out, const PlacementBlock& block, const Problem& problem);

// Reads a placements file of `problem` as writePlacements writes it: a header naming the
// columns piece, type, x, y, width and height (in any order and letter case, a unit in
// parentheses after a name passed over), optionally led by a number column ("run" or
// "line") whose value groups the rows into blocks; without one, every row belongs to one
// block numbered 1. The lengths are in the problem's unit, turned back into cells with its
// cell length. An optional column "rotated" (0 or 1) marks the pieces that lie turned;
// without it, a piece lies turned when its size is its own turned. A column "name" is
// passed over. Blank lines are skipped, a CR before a line's end is dropped. `fileName`
// names the file in messages. Throws PlacementsFileError for a missing column, a row with
// too few or too many fields, a piece or type that is not a whole number, a length that is
// not a whole number of cells or a mark other than 0 or 1.
std::vector<PlacementBlock> readPlacements(std::istream& in, const std::string& fileName, const Problem& problem);

}  // namespace parquo
