/*
 * Checks how a path is judged to be a problem file or a list of pieces, how a piece list is turned
 * into problem text, and what errors `readPieceList` raises. The first test passes each path to
 * `isProblemFile`. The second feeds `convertedProblemText` output back through `readProblem`, so
 * the text is checked by the real reader. The third expects each unreadable input to throw
 * `ImportError` with a message that starts with its path. Files the cases need are made in a
 * temporary folder by `written`.
 */
#include "parquo/files/ProblemSource.h"

#include "parquo/files/ProblemReader.h"
#include "tests/support/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

namespace parquo {
namespace {

// Writes `content` to `name` in `folder` and answers its path.
std::string written(const evo::test::TemporaryFolder& folder, const std::string& name, const std::string& content)
{
    const std::filesystem::path path = folder.path / name;
    // The unnamed stream is flushed and closed at the end of this statement, so the file is whole
    // before its path is returned; binary mode keeps each "\n" as written.
    std::ofstream(path, std::ios::binary) << content;
    return path.string();
}

// A cut list with a column named "size" is no problem file for being named CSV; a file that
// cannot be read goes to the problem reader, which says why, not to the importer.
TEST(ProblemSource, TellsAProblemFileFromAListOfPieces)
{
    // Declared before `cases` so the files the table writes exist for every check and outlive the
    // loop.
    const evo::test::TemporaryFolder folder;
    const struct {
        const char* name;
        std::string path;
        bool problemFile;
    } cases[] = {
        {"a problem file", "input/example.txt", true},
        {"a cut list", "input/example.csv", false},
        {"a cut list named in capitals, with a column named size",
         written(folder, "sizes.CSV", "size,width,height,quantity\nS,6,1,1\n"), false},
        {"a problem file whose name holds csv", written(folder, "list.csv.txt", "size: 1\nwidth: W: 4\n"), true},
        {"a benchmark text", written(folder, "bench.txt", "3\n10 4\n1 5 2\n2 5 2\n3 10 2\n"), false},
        {"a file that does not exist", (folder.path / "missing.txt").string(), true},
        {"a folder", folder.path.string(), true},
    };
    // Each case's name goes into the failure message, so a failing row names itself among the
    // seven.
    for (const auto& c : cases)
        EXPECT_EQ(isProblemFile(c.path), c.problemFile) << c.name;
}

TEST(ProblemSource, ConvertsAListOfPiecesIntoAProblemThatNamesIt)
{
    // A relative path, resolved against the working directory, so the test must run where `input/`
    // is found.
    const ImportedPieces pieces = readPieceList("input/example.csv");
    // The 10 becomes the strip width of the converted problem, as the check on `stripWidth` below
    // shows; the first line names the source by file name only, without its folder.
    const std::string text = convertedProblemText(pieces, 10, "input/example.csv");

    EXPECT_EQ(text.substr(0, text.find('\n')), "Converted from example.csv");
    std::istringstream in(text);
    // Parsing the text back proves it is valid problem text; four pieces with an area of 30 are
    // what the example list holds.
    const Problem problem = readProblem(in, "converted.txt");
    EXPECT_EQ(problem.pieces.size(), 4u);
    EXPECT_EQ(problem.stripWidth, 10);
    EXPECT_EQ(problem.totalArea, 30);
}

TEST(ProblemSource, NamesTheListOfPiecesItCannotRead)
{
    const evo::test::TemporaryFolder folder;
    const std::string missing = (folder.path / "missing.csv").string();
    // The file exists but is empty, so it opens and then yields no pieces.
    const std::string empty = written(folder, "empty.csv", "");
    const struct {
        const char* name;
        std::string path;
        std::string message;
    } cases[] = {
        {"a file that does not exist", missing, missing + ": cannot open the file"},
        {"a folder", folder.path.string(), folder.path.string() + ": not a regular file"},
        {"a file without pieces", empty, empty + ": the file holds no pieces"},
    };
    // `ADD_FAILURE` rather than `FAIL` lets the remaining cases run when one is read by mistake.
    for (const auto& c : cases) {
        try {
            readPieceList(c.path);
            ADD_FAILURE() << c.name << " was read";
        } catch (const ImportError& error) {
            EXPECT_EQ(error.what(), c.message) << c.name;
        }
    }
}

}  // namespace
}  // namespace parquo
