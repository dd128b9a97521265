/*
 * Writes and reads CSV placements files for a Problem. Header and rows gain the columns rotated
 * and name when the problem has workshop settings, a cell length other than one whole unit, or
 * type names. The four lengths go through lengthInUnit on writing and through cellsOfLength on
 * reading. readPlacements takes the first non-blank line as the header and maps column names to
 * positions, matching without the unit in parentheses and in lower case. It then parses each later
 * row into the block of its number, and blocks are created in the order their numbers first
 * appear. Without a rotated column, turning is inferred from the problem's piece sizes.
 */
#include "parquo/files/PlacementsFile.h"

#include "parquo/files/CsvLine.h"
#include "parquo/files/TextNumbers.h"

#include <array>
#include <istream>
#include <limits>
#include <map>
#include <optional>
#include <ostream>

namespace parquo {

namespace {

// The columns of a placement, in the order rows are written.
const std::array<const char*, 6> PlacementColumns{"piece", "type", "x", "y", "width", "height"};

// Whether a cell is one whole unit long, as in every problem before cell lengths.
bool isWholeUnit(const Problem::CellLength& cell)
{
    return cell.digits == 1 && cell.decimals == 0;
}

// Whether the placements of `problem` carry the columns rotated and name.
bool marksTurnAndName(const Problem& problem)
{
    // Any one of the three conditions adds the columns; header and rows both ask this, so their
    // field counts agree.
    return problem.hasWorkshopSettings() || !isWholeUnit(problem.cellLength) || !problem.typeNames.empty();
}

}  // namespace

void writePlacementsHeader(std::ostream& out, const std::string& numberColumn, const Problem& problem)
{
    out << numberColumn;
    // Example: with unit "mm" the header reads run,piece,type,x (mm),y (mm),width (mm),height
    // (mm).
    for (std::size_t c = 0; c < PlacementColumns.size(); ++c) {
        out << ',' << PlacementColumns[c];
        // NOTE: piece and type count things; the other four are lengths.
        if (!problem.unit.empty() && c >= 2)
            out << " (" << problem.unit << ')';
    }
    if (marksTurnAndName(problem))
        out << ",rotated,name";
    out << '\n';
}

namespace {

// A column's name without the unit in parentheses after it, in lower case.
std::string columnName(const std::string& field)
{
    // Without " (" the whole field is kept; "Width (mm)" gives "width".
    std::string name = field.substr(0, field.find(" ("));
    return lowerCase(name);
}

}  // namespace

void writePlacements(std::ostream& out, const PlacementBlock& block, const Problem& problem)
{
    const bool turnAndName = marksTurnAndName(problem);
    for (const Placement& p : block.placements) {
        out << block.number << ',' << p.piece << ',' << p.type;
        for (const std::int32_t length : {p.x, p.y, p.width, p.height})
            out << ',' << lengthInUnit(length, problem.cellLength);
        if (turnAndName)
            out << ',' << (p.turned ? 1 : 0) << ',' << csvField(problem.nameOf(p.type));
        out << '\n';
    }
}

std::vector<PlacementBlock> readPlacements(std::istream& in, const std::string& fileName, const Problem& problem)
{
    std::vector<PlacementBlock> blocks;
    std::map<std::int64_t, std::size_t> blockAt;
    // Where each column stands in a row: the number column (or none), then the placement's.
    std::optional<std::size_t> numberAt;
    std::optional<std::size_t> rotatedAt;
    std::string kind = "layout";
    // Indexed in the order of PlacementColumns: at[0] is piece, and at[5] is height.
    std::array<std::size_t, PlacementColumns.size()> at{};
    std::size_t fieldCount = 0;
    bool headerRead = false;
    std::size_t lineNumber = 0;
    // The lambda returns the error rather than throwing it, so each caller writes throw fail(...)
    // and the line number is the one current at that point.
    const auto fail = [&](const std::string& what) -> PlacementsFileError {
        return PlacementsFileError(fileName + ":" + std::to_string(lineNumber) + ": " + what);
    };
    const Problem::CellLength& cell = problem.cellLength;

    for (std::string line; std::getline(in, line);) {
        ++lineNumber;
        // The CR is dropped so files with CRLF line ends parse the same as files with LF.
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        // Lines holding only blanks are skipped before the header check, so leading blank lines
        // never become the header.
        if (line.find_first_not_of(" \t") == std::string::npos)
            continue;
        const std::vector<std::string> fields = csvFields(line);
        if (!headerRead) {
            headerRead = true;
            fieldCount = fields.size();
            for (std::size_t c = 0; c < PlacementColumns.size(); ++c) {
                std::size_t found = fields.size();
                // When a column name appears twice, the last one wins, because found keeps being
                // overwritten.
                for (std::size_t f = 0; f < fields.size(); ++f) {
                    if (columnName(fields[f]) == PlacementColumns[c])
                        found = f;
                }
                if (found == fields.size())
                    throw fail(std::string("the header names no column \"") + PlacementColumns[c] + "\"");
                at[c] = found;
            }
            // The last run or line column wins. Without either, numberAt stays empty and every
            // block keeps the kind "layout".
            for (std::size_t f = 0; f < fields.size(); ++f) {
                const std::string name = columnName(fields[f]);
                if (name == "run" || name == "line") {
                    numberAt = f;
                    kind = name;
                } else if (name == "rotated") {
                    rotatedAt = f;
                }
            }
            continue;
        }
        // Example: a row of 6 fields under a 7-field header fails here before any field is parsed.
        if (fields.size() != fieldCount) {
            throw fail("expected " + std::to_string(fieldCount) + " fields as the header has, found "
                       + std::to_string(fields.size()));
        }
        // Both bounds are inclusive; a field that is not a number or is out of range throws with
        // its text quoted.
        const auto number = [&](std::size_t field, std::int64_t low, std::int64_t high) {
            const std::optional<std::int64_t> value = wholeNumber(fields[field]);
            if (!value || *value < low || *value > high) {
                throw fail("expected a whole number from " + std::to_string(low) + " to " + std::to_string(high)
                           + ", found \"" + fields[field] + "\"");
            }
            return *value;
        };
        constexpr std::int64_t Int32Max = std::numeric_limits<std::int32_t>::max();
        // NOTE: a problem of whole units reads its lengths as whole numbers, as every file
        // before cell lengths was read.
        const auto length = [&](std::size_t field, std::int64_t low) {
            if (isWholeUnit(cell))
                return static_cast<std::int32_t>(number(field, low, Int32Max));
            // A length that is not a whole number of cells gives no value and is reported in the
            // problem's unit.
            const std::optional<std::int64_t> cells = cellsOfLength(fields[field], cell);
            if (!cells || *cells < low || *cells > Int32Max) {
                throw fail("expected a length from " + lengthInUnit(low, cell) + " to " + lengthInUnit(Int32Max, cell)
                           + " in whole cells of " + lengthInUnit(1, cell) + ", found \"" + fields[field] + "\"");
            }
            return static_cast<std::int32_t>(*cells);
        };
        // Block numbers must not be negative; a file without a number column puts every row in
        // block 1.
        const std::int64_t blockNumber = numberAt ? number(*numberAt, 0, std::numeric_limits<std::int64_t>::max()) : 1;
        // NOTE: rows of one layout belong together wherever they stand (a file sorted by
        // piece interleaves the layouts); layouts keep the order they first appear in.
        const auto [found, added] = blockAt.try_emplace(blockNumber, blocks.size());
        if (added)
            blocks.push_back({blockNumber, {}, kind});
        Placement placement;
        placement.piece = static_cast<std::int32_t>(number(at[0], 0, Int32Max));
        placement.type = static_cast<std::int32_t>(number(at[1], -Int32Max - 1, Int32Max));
        placement.x = length(at[2], -Int32Max - 1);
        placement.y = length(at[3], -Int32Max - 1);
        // Widths and heights must be at least one cell, while positions may take any 32-bit value.
        placement.width = length(at[4], 1);
        placement.height = length(at[5], 1);
        if (rotatedAt) {
            placement.turned = number(*rotatedAt, 0, 1) == 1;
        } else if (static_cast<std::size_t>(placement.piece) < problem.pieces.size()) {
            const parquo_graphics::Polygon& piece = problem.pieces[static_cast<std::size_t>(placement.piece)];
            // Example: a 2-by-3 piece placed as 3 by 2 counts as turned, while a square piece
            // never does.
            placement.turned = placement.width == piece.height && placement.height == piece.width
                               && piece.width != piece.height;
        }
        blocks[found->second].placements.push_back(placement);
    }
    // A file with no non-blank line has no header, which is an error rather than an empty result.
    if (!headerRead)
        throw PlacementsFileError(fileName + ": no header line; expected piece,type,x,y,width,height");
    return blocks;
}

}  // namespace parquo
