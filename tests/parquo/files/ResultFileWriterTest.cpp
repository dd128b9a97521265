/*
 * Checks `ResultFileWriter`. The constructor empties or creates the file and its folders and holds
 * it against a second writer. `append` writes each line whole and answers `Placement::Kept`, or
 * `Remade` when the file or its folder had to be made again. Each failure is thrown as a
 * `ResultWriteError` whose `kind()` tells what went wrong. `failureOf` turns that exception into
 * an optional kind, so the tests compare kinds and messages rather than catching.
 */
#include "parquo/files/ResultFileWriter.h"

#include "tests/support/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

namespace parquo {
namespace {

namespace fs = std::filesystem;
using evo::test::contentsOf;
using evo::test::TemporaryFolder;

// Lines in the form `resultLine` writes: tab after each number, then a newline.
const std::string FirstLine = "0\t1\t2\t\n";
const std::string SecondLine = "2\t1\t0\t\n";

// The kind of failure `append` or the constructor reports, by running `action`.
template <typename Action>
std::optional<ResultWriteError::Kind> failureOf(Action&& action, std::string* message = nullptr)
{
    try {
        action();
    } catch (const ResultWriteError& error) {
        if (message)
            *message = error.what();
        return error.kind();
    }
    return std::nullopt;
}

TEST(ResultFileWriter, EmptiesTheFileAndMakesItsFolder)
{
    const TemporaryFolder folder;
    const fs::path path = folder.path / "deep" / "r.out";
    fs::create_directories(path.parent_path());
    // Old content the constructor must discard, since the first check after it expects an empty
    // file.
    std::ofstream(path) << "old lines\n";

    ResultFileWriter writer(path);
    EXPECT_EQ(contentsOf(path), "");
    EXPECT_EQ(writer.append(FirstLine), ResultFileWriter::Placement::Kept);
    EXPECT_EQ(writer.append(SecondLine), ResultFileWriter::Placement::Kept);
    EXPECT_EQ(contentsOf(path), FirstLine + SecondLine);
    EXPECT_EQ(writer.lineCount(), 2u);

    const fs::path fresh = folder.path / "new" / "folder" / "r.out";
    // A writer made and destroyed at once; the file it created stays after destruction.
    ResultFileWriter{fresh};
    EXPECT_TRUE(fs::exists(fresh));
}

// A file size limit stands for a full disk: the second line no longer fits whole.
TEST(ResultFileWriter, WritesALineWholeOrNotAtAll)
{
    const TemporaryFolder folder;
    const fs::path path = folder.path / "r.out";
    const std::string line = std::string(700, '7') + "\t\n";
    // The file size limit and the ignored signal are set only in a forked child, so they never
    // reach the test process itself.
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // Without this, growing past RLIMIT_FSIZE kills the process with SIGXFSZ; ignored, the
        // write fails instead with an error the writer can report.
        std::signal(SIGXFSZ, SIG_IGN);
        // 1024 bytes: one 702-byte line fits, but two (1404 bytes) do not.
        const rlimit limit{1024, 1024};
        setrlimit(RLIMIT_FSIZE, &limit);
        ResultFileWriter writer(path);
        writer.append(line);
        const bool refused = failureOf([&] { writer.append(line); }) == ResultWriteError::Kind::Write;
        // `_exit` skips destructors and exit handlers copied from the parent, including the
        // folder's and the test framework's, so the child reports only through its exit status.
        _exit(refused ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the second line was not refused";
    // The parent reads the file only after the child has exited, so nothing is still writing it.
    EXPECT_EQ(contentsOf(path), line) << "the part of the second line that fitted is cut back";
}

// Two batches writing one file would interleave and cut each other's lines.
TEST(ResultFileWriter, RefusesAFileAnotherBatchHoldsBeforeTouchingIt)
{
    const TemporaryFolder folder;
    const fs::path path = folder.path / "r.out";
    ResultFileWriter first(path);
    first.append(FirstLine);

    std::string message;
    // The second writer fails before emptying the file, so the first writer's line survives and it
    // can go on appending.
    EXPECT_EQ(failureOf([&] { ResultFileWriter second(path); }, &message), ResultWriteError::Kind::InUse);
    EXPECT_EQ(message, path.string() + ": the result file is in use by another batch");
    EXPECT_EQ(contentsOf(path), FirstLine);
    first.append(SecondLine);
    EXPECT_EQ(contentsOf(path), FirstLine + SecondLine);
}

TEST(ResultFileWriter, MakesTheFileAgainWhenItOrItsFolderIsRemoved)
{
    const TemporaryFolder folder;
    const fs::path path = folder.path / "output" / "r.out";
    // Two rounds: first only the file is removed, then its whole folder.
    for (const fs::path& removed : {path, path.parent_path()}) {
        SCOPED_TRACE(removed);
        ResultFileWriter writer(path);
        writer.append(FirstLine);
        // Removed while the writer still holds the file open.
        fs::remove_all(removed);

        EXPECT_EQ(writer.append(SecondLine), ResultFileWriter::Placement::Remade);

        EXPECT_EQ(contentsOf(path), FirstLine + SecondLine);
        EXPECT_EQ(writer.append(FirstLine), ResultFileWriter::Placement::Kept);
        EXPECT_EQ(contentsOf(path), FirstLine + SecondLine + FirstLine);
        // A second writer must still be refused, so the remade file carries the lock as well.
        EXPECT_EQ(failureOf([&] { ResultFileWriter second(path); }), ResultWriteError::Kind::InUse)
            << "the file made again is locked too";
    }
}

TEST(ResultFileWriter, LeavesAFileThatTookItsPlaceAloneAndKeepsItsLinesBesideIt)
{
    const TemporaryFolder folder;
    const fs::path path = folder.path / "r.out";
    ResultFileWriter writer(path);
    writer.append(FirstLine);
    std::ofstream(folder.path / "other.out") << "another file\n";
    // The rename puts a different file at the path while the writer still has the original open.
    fs::rename(folder.path / "other.out", path);

    std::string message;
    EXPECT_EQ(failureOf([&] { writer.append(SecondLine); }, &message), ResultWriteError::Kind::Replaced);

    EXPECT_EQ(contentsOf(path), "another file\n");
    // The batch's lines, the first as well as the refused second, are kept in the path with ".1"
    // added.
    EXPECT_EQ(contentsOf(path.string() + ".1"), FirstLine + SecondLine);
    EXPECT_EQ(message, path.string()
                           + ": another file took the place of the result file during the batch; it is left as it is; "
                             "the 2 lines of this batch are in " + path.string() + ".1 and the batch stops");
}

TEST(ResultFileWriter, ReportsAFileThatCannotBeOpened)
{
    const TemporaryFolder folder;
    std::ofstream(folder.path / "plain") << "a file, not a folder";
    // Two paths that cannot be opened: one whose parent is a regular file, and one that is a
    // folder.
    for (const fs::path& path : {folder.path / "plain" / "r.out", folder.path}) {
        SCOPED_TRACE(path);
        std::string message;
        EXPECT_EQ(failureOf([&] { ResultFileWriter writer(path); }, &message), ResultWriteError::Kind::Open);
        EXPECT_EQ(message, path.string() + ": cannot open the result file for writing");
    }
}

}  // namespace
}  // namespace parquo
