#include "parquo/files/ResultFileWriter.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <system_error>
#include <utility>
#include <vector>

namespace parquo {

namespace {

// The reason of the last failed system call, as the system words it.
std::string lastReason()
{
    return std::strerror(errno);
}

}  // namespace

ResultFileWriter::ResultFileWriter(std::filesystem::path path) : filePath(std::move(path))
{
    file = openLocked();
    struct stat opened {};
    regular = ::fstat(file, &opened) == 0 && S_ISREG(opened.st_mode);
    if (regular && ::ftruncate(file, 0) != 0) {
        const std::string reason = lastReason();
        ::close(file);
        fail(ResultWriteError::Kind::Open, "cannot empty the result file (" + reason + ")");
    }
}

ResultFileWriter::~ResultFileWriter()
{
    ::close(file);
}

ResultFileWriter::Placement ResultFileWriter::append(const std::string& line)
{
    writeWhole(file, line.data(), line.size(), size);
    size += line.size();
    ++lines;
    return keepAtPath();
}

// The file at the path, opened for writing and locked, its content as it was.
int ResultFileWriter::openLocked() const
{
    std::error_code ignored;
    if (filePath.has_parent_path())
        std::filesystem::create_directories(filePath.parent_path(), ignored);
    // NOTE: open for reading too: a removed file's lines are read back from it.
    const int descriptor = ::open(filePath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
    if (descriptor < 0)
        fail(ResultWriteError::Kind::Open, "cannot open the result file for writing");
    if (::flock(descriptor, LOCK_EX | LOCK_NB) != 0) {
        const bool held = errno == EWOULDBLOCK;
        const std::string reason = lastReason();
        ::close(descriptor);
        if (held)
            fail(ResultWriteError::Kind::InUse, "the result file is in use by another batch");
        fail(ResultWriteError::Kind::Open, "cannot lock the result file (" + reason + ")");
    }
    return descriptor;
}

// Writes `count` bytes at `offset` of `descriptor`, or, when that fails, cuts the file back
// to `offset` and throws.
void ResultFileWriter::writeWhole(int descriptor, const char* data, std::size_t count, std::size_t offset) const
{
    std::size_t done = 0;
    while (done < count) {
        // NOTE: a pipe or a device ("/dev/stdout") has no offsets; it takes the bytes in turn.
        const ssize_t wrote = regular ? ::pwrite(descriptor, data + done, count - done, static_cast<off_t>(offset + done))
                                      : ::write(descriptor, data + done, count - done);
        if (wrote > 0) {
            done += static_cast<std::size_t>(wrote);
            continue;
        }
        if (wrote < 0 && errno == EINTR)
            continue;
        // NOTE: a write beyond a size limit writes what fits and fails only at the next
        // call, so the part written is taken back here.
        const bool full = wrote >= 0 || errno == ENOSPC || errno == EFBIG || errno == EDQUOT;
        const std::string reason = wrote < 0 ? lastReason() : "nothing written";
        if (regular && ::ftruncate(descriptor, static_cast<off_t>(offset)) != 0)
            fail(ResultWriteError::Kind::Write, "cannot write the result file, and its last line stays cut ("
                                                    + lastReason() + ")");
        fail(ResultWriteError::Kind::Write,
             "cannot write the result file (" + reason + (full ? "; is the disk full?)" : ")"));
    }
}

ResultFileWriter::Placement ResultFileWriter::keepAtPath()
{
    struct stat atPath {};
    struct stat written {};
    if (::fstat(file, &written) != 0)
        fail(ResultWriteError::Kind::Write, "cannot check the result file (" + lastReason() + ")");
    if (::stat(filePath.c_str(), &atPath) == 0) {
        if (atPath.st_dev == written.st_dev && atPath.st_ino == written.st_ino)
            return Placement::Kept;
        failReplaced("another file took the place of the result file during the batch; it is left as it is");
    }
    if (errno != ENOENT)
        failReplaced("the result file can no longer be reached at its path (" + lastReason() + ")");

    // The file was removed, but it is still open: its lines are copied into a new one.
    const int remade = openLocked();
    const std::vector<char> content = writtenLines();
    try {
        if (::ftruncate(remade, 0) != 0)
            fail(ResultWriteError::Kind::Write, "cannot empty the result file (" + lastReason() + ")");
        writeWhole(remade, content.data(), size, 0);
    } catch (const ResultWriteError&) {
        ::close(remade);
        throw;
    }
    ::close(file);
    file = remade;
    return Placement::Remade;
}

// The lines written so far, read back from the open file.
std::vector<char> ResultFileWriter::writtenLines() const
{
    std::vector<char> content(size);
    std::size_t read = 0;
    while (read < size) {
        const ssize_t got = ::pread(file, content.data() + read, size - read, static_cast<off_t>(read));
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            fail(ResultWriteError::Kind::Write, "cannot read back the lines of the result file (" + lastReason() + ")");
        read += static_cast<std::size_t>(got);
    }
    return content;
}

// Stops the batch because the path no longer leads to the file written, saying `why`, after
// keeping the lines written so far in a new file beside it ("r.out.1"), when one can be made.
void ResultFileWriter::failReplaced(const std::string& why) const
{
    const std::vector<char> content = writtenLines();
    for (int number = 1; number <= 1000; ++number) {
        const std::string aside = filePath.string() + "." + std::to_string(number);
        const int descriptor = ::open(aside.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (descriptor < 0 && errno == EEXIST)
            continue;
        if (descriptor < 0)
            break;
        try {
            writeWhole(descriptor, content.data(), content.size(), 0);
        } catch (const ResultWriteError&) {
            ::close(descriptor);
            ::unlink(aside.c_str());
            break;
        }
        ::close(descriptor);
        fail(ResultWriteError::Kind::Replaced, why + "; the " + std::to_string(lines) + " lines of this batch are in "
                                                   + aside + " and the batch stops");
    }
    fail(ResultWriteError::Kind::Replaced, why + "; the batch stops, and its lines could not be kept beside it");
}

void ResultFileWriter::fail(ResultWriteError::Kind kind, const std::string& what) const
{
    throw ResultWriteError(kind, filePath.string() + ": " + what);
}

}  // namespace parquo
