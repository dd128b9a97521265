#pragma once

#include "parquo/layout/Problem.h"

#include <cstddef>
#include <cstdint>
#include <iosfwd>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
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
        // The name the source gives the pieces; empty when it gives none.
        std::string name{};
        // Whether the source lets the pieces turn (yes or no), or nothing when it leaves it
        // to the problem.
        std::optional<bool> turns{};
        // The line of the source where the pieces first appear, 0 when they have none.
        std::size_t line = 0;
    };

    std::vector<PieceType> types;
    // The strip width the source gives, if it gives one.
    std::optional<std::int32_t> stripWidth;
    // The best known height the source gives, if it gives one.
    std::optional<std::int64_t> bestKnownHeight;
    // The length a cell stands for, when the source names one.
    std::string unit;
    // The length of a cell the sizes were counted in, when one was given.
    std::optional<Problem::CellLength> cellLength;
    // The file the pieces came from, as messages name it.
    std::string fileName;
};

// A file that cannot be brought in. The text names the file and, where there is one, the
// line.
class ImportError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;

    // An error about a decimal where a whole number of cells belongs, which a cell length of
    // `resolution` ("0.1") would have made whole.
    ImportError(const std::string& what, std::string resolution)
        : std::runtime_error(what), suggested(std::move(resolution))
    {
    }

    // The cell length that would have made the refused decimal whole; empty for any other
    // error. The caller says how to give it.
    const std::string& resolutionHint() const { return suggested; }

private:
    std::string suggested;
};

// A length written as a decimal in a list's unit, counted in cells.
struct LengthCells {
    enum class Status {
        Cells,     // `cells` holds it
        NoLength,  // it is no decimal from 0 ("abc", "-3", "1.2.3")
        NotWhole,  // it is no whole number of cells
        TooLong,   // it is more than 2147483647 cells
    };
    Status status = Status::NoLength;
    std::int64_t cells = 0;
};

// The cells of `resolution` (one whole unit when none is given) that the decimal `text` is:
// digits with at most one decimal point, or decimal comma when `decimalComma`.
LengthCells lengthCells(std::string_view text, const std::optional<Problem::CellLength>& resolution,
                        bool decimalComma = false);

// The cell length of which the decimal `text` is a whole number: "0.1" for "139.5", "0.01"
// for "139,55", "1" for "140".
std::string resolutionFor(std::string_view text);

// Reads pieces from one of two formats, told apart by their first line that is not blank:
//   - CSV, as spreadsheets write it: UTF-8 with or without a byte order mark, lines that end
//     in LF, CR LF or CR; fields separated by commas, semicolons or TABs, whichever the
//     header line uses; a field in double quotes keeps its separators, and two double quotes
//     in it stand for one. The header line names at least three columns it knows, in any
//     order and letter case, and must name those of the width, the height and the quantity:
//       name      name, naziv, oznaka, Bezeichnung
//       type      type or id: whole numbers from 1 give the type numbers; a column of these
//                 whose first row is no number gives names instead
//       width     width, širina, sirina, Breite
//       height    height, length, visina, duljina, Höhe, Hoehe, Länge, Laenge
//       quantity  quantity, copies, count, količina, kolicina, komada, Anzahl, Menge
//       rotate    rotate, rotation, rotacija, okretanje, Drehen, drehbar: yes or no (1 or 0,
//                 da or ne, ja or nein, any case; empty leaves it to the problem)
//     Other columns are passed over. Sizes are decimals (a point, or a comma in a file
//     separated by semicolons or TABs) that must be whole numbers of cells of `resolution`,
//     or whole numbers when none is given. Then one row per piece or group of pieces. Without
//     type numbers each distinct name, size and rotation gets one, from 1 in the order of
//     first appearance. Lines before the header are free text, except that one holding the
//     word "width" followed by a length gives the strip width, and one beginning "unit:" the
//     length a cell stands for.
//   - the plain text of the strip-packing benchmark collections: the number of pieces; a
//     line with the strip width and, optionally, the best known height; then one line per
//     piece, "width height" or "id width height", separated by blanks.
// Pieces of one type and size are grouped into one type with their summed quantity, in the
// order of first appearance. Throws ImportError for a file that is in neither format, a
// value that is not a whole number where one belongs (with a resolution hint for a decimal
// size read without a resolution), a width, height or quantity below 1, a piece count that
// differs from the lines given, more pieces or area than a problem may hold, a column given
// twice, a row whose fields do not match the header, a type number whose rows disagree on
// its name or rotation, or a name that a problem file cannot hold.
ImportedPieces importPieces(std::istream& in, const std::string& fileName,
                            const std::optional<Problem::CellLength>& resolution = std::nullopt);

// How pieces are cut beyond the pieces and the strip: whether they may turn by a quarter
// (a type whose rows say no may not; when turning is not allowed, only the types whose rows
// say yes may), the kerf, and the trims, all in cells.
struct CuttingSettings {
    bool turning = false;
    std::int32_t kerf = 0;
    Problem::Margins margins;
};

// The text of a problem file with the pieces of `pieces` on a strip `stripWidth` cells
// wide, cut as `cutting` says, its first line saying where it came from (`origin`) and the
// best known height when known, then the unit, the resolution and the cutting settings the
// problem needs; each type's record carries its name and whether it is fixed. Throws
// ImportError, naming the source's file and line, for a piece that no layout can hold
// (wider than the usable width, and not allowed to turn or as wide turned) and for trims
// that leave no width; and when the problem would not be valid otherwise.
std::string problemFileText(const ImportedPieces& pieces, std::int32_t stripWidth, const std::string& origin,
                            const CuttingSettings& cutting = {});

}  // namespace parquo
