#pragma once

#include <cstddef>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

namespace parquo {

// A result file that cannot be used; the text names the file and says why.
class ResultWriteError : public std::runtime_error {
public:
    enum class Kind {
        Open,      // the file or its folder cannot be made or opened
        InUse,     // another batch holds the file
        Write,     // a line cannot be written (a full disk, a file size limit)
        Replaced,  // another file took the file's place during the batch
    };

    ResultWriteError(Kind kind, const std::string& what) : std::runtime_error(what), failure(kind) {}

    Kind kind() const { return failure; }

private:
    Kind failure;
};

// The result file of one batch, written a whole line at a time.
//
// Opening makes the file's folder when it is missing and takes an exclusive lock on the
// file for as long as the writer lives, so a second batch on the same file is refused
// before anything in the file changes; only then is the file emptied. A line is written
// whole or not at all: a write that fails cuts the file back to the end of its last whole
// line. After each line the path must still lead to the file written: when the file or a
// folder on its path was removed, the file is made again at the path with every line
// written so far; when another file took its place, the writer leaves that file alone,
// keeps the lines written so far in a new file beside it ("r.out.1") and stops.
class ResultFileWriter {
public:
    // What became of the file by a line.
    enum class Placement {
        Kept,    // the line went to the file at the path
        Remade,  // the file had been removed; it was made again with every line
    };

    // Opens, locks and empties the file at `path`. Throws ResultWriteError (Open, InUse).
    explicit ResultFileWriter(std::filesystem::path path);

    // Releases the lock and closes the file.
    ~ResultFileWriter();

    ResultFileWriter(const ResultFileWriter&) = delete;
    ResultFileWriter& operator=(const ResultFileWriter&) = delete;

    // Appends `line`, a whole line with its line end. Throws ResultWriteError (Write,
    // Replaced, or Open when the file cannot be made again).
    Placement append(const std::string& line);

    const std::filesystem::path& path() const { return filePath; }

    // The number of lines written.
    std::size_t lineCount() const { return lines; }

private:
    int openLocked() const;
    void writeWhole(int descriptor, const char* data, std::size_t count, std::size_t offset) const;
    Placement keepAtPath();
    std::vector<char> writtenLines() const;
    [[noreturn]] void failReplaced(const std::string& why) const;
    [[noreturn]] void fail(ResultWriteError::Kind kind, const std::string& what) const;

    std::filesystem::path filePath;
    int file = -1;
    // Whether the file is a regular file, which can be emptied and cut back, rather than a
    // pipe or a device.
    bool regular = true;
    std::size_t size = 0;
    std::size_t lines = 0;
};

}  // namespace parquo
