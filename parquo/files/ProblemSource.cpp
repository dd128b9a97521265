/*
 * Sorts a source path into a problem file or a list of pieces, reads such a list through
 * importPieces, turns the pieces into problem-file text that names the list's file, and writes
 * that text to convertedProblemPath, making its folder first. isProblemFile decides which path a
 * source takes; the other three convert it, in that order.
 */
#include "parquo/files/ProblemSource.h"

#include "evo/core/InputFile.h"
#include "parquo/files/WholeFile.h"
#include "parquo/files/WorkingFolder.h"

#include <filesystem>
#include <fstream>
#include <optional>

namespace parquo {

namespace {

// Whether the file name of `path` ends in ".csv", in any letter case.
bool isNamedCsv(const std::string& path)
{
    const std::string name = std::filesystem::path(path).filename().string();
    const std::size_t dot = name.rfind('.');
    // The dot must stand exactly three characters from the end: "a.csv" passes, while "a.csvx" and
    // a name ending in "." do not.
    if (dot == std::string::npos || name.size() - dot != 4)
        return false;
    std::string suffix = name.substr(dot + 1);
    for (char& c : suffix) {
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    }
    return suffix == "csv";
}

}  // namespace

bool isProblemFile(const std::string& path)
{
    if (isNamedCsv(path))
        return false;
    // A refused or unopenable file counts as a problem file, so that readProblem, not the
    // importer, reports why.
    if (evo::inputFileRefusal(path))
        return true;
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return true;
    // Any line holding "size" anywhere, even in free text, makes this a problem file.
    for (std::string line; std::getline(in, line);) {
        if (line.find("size") != std::string::npos)
            return true;
    }
    return false;
}

ImportedPieces readPieceList(const std::string& path, const std::optional<Problem::CellLength>& resolution)
{
    if (const std::optional<std::string> refusal = evo::inputFileRefusal(path))
        throw ImportError(path + ": " + *refusal);
    std::ifstream in(path, std::ios::binary);
    if (!in)
        throw ImportError(path + ": cannot open the file");
    return importPieces(in, path, resolution);
}

std::string convertedProblemText(const ImportedPieces& pieces, std::int32_t stripWidth, const std::string& path,
                                 const CuttingSettings& cutting)
{
    return problemFileText(pieces, stripWidth, "Converted from " + std::filesystem::path(path).filename().string(),
                           cutting);
}

std::error_code writeConvertedProblem(const std::string& path, const std::string& text)
{
    const std::filesystem::path target = convertedProblemPath(path);
    std::error_code failure;
    std::filesystem::create_directories(target.parent_path(), failure);
    // A folder that cannot be made is reported without trying the write.
    return failure ? failure : writeWholeFile(target, text);
}

}  // namespace parquo
