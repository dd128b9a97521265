#pragma once

#include <cstdint>
#include <iosfwd>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace parquo {

// A list of pieces brought in from a format other than the problem file's: each distinct
// piece once, with its type number and how many copies there are, and what the source
// said of the strip.
struct ImportedPieces {
    struct PieceType {
        std::int32_t type = 0;
        std::int32_t width = 0;
        std::int32_t height = 0;
        std::int32_t quantity = 0;
    };

    std::vector<PieceType> types;
    // The strip width the source gives, if it gives one.
    std::optional<std::int32_t> stripWidth;
    // The best known height the source gives, if it gives one.
    std::optional<std::int64_t> bestKnownHeight;
    // The length a cell stands for, when the source names one.
    std::string unit;
};

// A file that cannot be brought in. The text names the file and, where there is one, the
// line.
class ImportError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Reads pieces from one of two formats, told apart by their first line that is not blank:
//   - CSV: a header line naming at least the columns width, height and quantity (in any
//     order and letter case; "copies" stands for quantity; fields separated by commas, or
//     by semicolons), then one row per piece or group of pieces. A column "type", or
//     else "id", that holds a whole number from 1 in every row gives the pieces' type
//     numbers; otherwise each distinct size gets one, from 1 in the order of first
//     appearance. Lines before the header are free text, except that one holding the word
//     "width" followed by a number gives the strip width, and one beginning "unit:" the
//     length a cell stands for.
//   - the plain text of the strip-packing benchmark collections: the number of pieces; a
//     line with the strip width and, optionally, the best known height; then one line per
//     piece, "width height" or "id width height", separated by blanks.
// Pieces of one type and size are grouped into one type with their summed quantity, in the
// order of first appearance. Throws ImportError for a file that is in neither format, a
// value that is not a whole number where one belongs, a width, height or quantity below 1,
// a piece count that differs from the lines given, or more pieces or area than a problem
// may hold.
ImportedPieces importPieces(std::istream& in, const std::string& fileName);

// The text of a problem file with the pieces of `pieces` on a strip `stripWidth` cells
// wide, its first line saying where it came from (`origin`) and the best known height when
// known, then the unit when there is one. Throws ImportError when the problem would not be
// valid (a piece wider than the strip is valid: no order has a layout then).
std::string problemFileText(const ImportedPieces& pieces, std::int32_t stripWidth, const std::string& origin);

}  // namespace parquo
