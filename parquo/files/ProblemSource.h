#pragma once

#include "parquo/files/ProblemImport.h"

#include <cstdint>
#include <optional>
#include <string>
#include <system_error>

namespace parquo {

// A file given as the source of a problem: a problem file, which is read as it is, or a list
// of pieces in another format (a cut-list CSV, the plain text of the strip-packing
// benchmark collections), which is converted into a problem file first. The window and the
// command line tell the two apart and convert alike.

// Whether `path` is to be read as a problem file: not named as CSV (".csv" in any letter
// case), and holding the size line a problem file begins with. A file that cannot be read
// counts as a problem file, so that the problem reader says why.
bool isProblemFile(const std::string& path);

// The pieces of the list of pieces at `path` (importPieces), their sizes counted in cells of
// `resolution` when one is given. Throws ImportError naming the file: one that must not be
// read whole, cannot be opened, or is in neither format.
ImportedPieces readPieceList(const std::string& path,
                             const std::optional<Problem::CellLength>& resolution = std::nullopt);

// The text of the problem file converted from the list of pieces at `path`, which holds
// `pieces`, on a strip `stripWidth` cells wide, cut as `cutting` says; its first line says
// which file it came from. Throws ImportError naming the list's line for a piece that no
// layout can hold, and when the problem would not be valid otherwise.
std::string convertedProblemText(const ImportedPieces& pieces, std::int32_t stripWidth, const std::string& path,
                                 const CuttingSettings& cutting = {});

// Writes `text`, the problem converted from the list of pieces at `path`, to
// convertedProblemPath(path), making the folder when missing. Why it failed, or no error.
std::error_code writeConvertedProblem(const std::string& path, const std::string& text);

}  // namespace parquo
