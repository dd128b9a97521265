#include "parquo/files/WholeFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <fstream>
#include <vector>

namespace parquo {

namespace {

// The error of the file operation that just failed.
std::error_code lastError()
{
    return errno != 0 ? std::error_code(errno, std::generic_category()) : std::make_error_code(std::errc::io_error);
}

// Writes all of `text` to the open file `descriptor`; the error when it cannot.
std::error_code writeAll(int descriptor, const std::string& text)
{
    std::size_t written = 0;
    while (written < text.size()) {
        const ssize_t step = ::write(descriptor, text.data() + written, text.size() - written);
        if (step < 0 && errno == EINTR)
            continue;
        if (step <= 0)
            return lastError();
        written += static_cast<std::size_t>(step);
    }
    return {};
}

// Writes `text` into what `path` names as it stands: a device, a pipe or a terminal would
// be replaced by a regular file renamed over it.
std::error_code writeInPlace(const std::filesystem::path& path, const std::string& text)
{
    errno = 0;
    const int descriptor = ::open(path.c_str(), O_WRONLY | O_CLOEXEC);
    if (descriptor < 0)
        return lastError();
    std::error_code reason = writeAll(descriptor, text);
    if (::close(descriptor) != 0 && !reason)
        reason = lastError();
    return reason;
}

}  // namespace

std::error_code writeWholeFile(const std::filesystem::path& path, const std::string& text)
{
    // NOTE: a link is followed, so that the file it names is replaced, not the link.
    std::error_code unknown;
    std::filesystem::path target = path;
    if (std::filesystem::is_symlink(std::filesystem::symlink_status(path, unknown))) {
        const std::filesystem::path resolved = std::filesystem::weakly_canonical(path, unknown);
        if (!unknown)
            target = resolved;
    }
    const std::filesystem::file_status status = std::filesystem::status(target, unknown);
    if (std::filesystem::exists(status) && !std::filesystem::is_regular_file(status))
        return writeInPlace(target, text);

    // NOTE: a temporary name of its own for every write, so that no file beside the target
    // ("p.txt.tmp", say) is ever overwritten and two writers never share one.
    std::string pattern = target.string() + ".tmp.XXXXXX";
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back('\0');
    errno = 0;
    const int descriptor = ::mkstemp(name.data());
    if (descriptor < 0)
        return lastError();
    const std::string temporary(name.data());
    // NOTE: mkstemp makes a file its owner alone may read; the file keeps the permissions of
    // the one it replaces, or those a new file of the program's usually has.
    const auto mode = std::filesystem::exists(status) ? static_cast<mode_t>(status.permissions()) : mode_t{0644};
    std::error_code reason = ::fchmod(descriptor, mode & 07777) == 0 ? std::error_code() : lastError();
    if (!reason)
        reason = writeAll(descriptor, text);
    if (::close(descriptor) != 0 && !reason)
        reason = lastError();
    if (!reason)
        std::filesystem::rename(temporary, target, reason);
    if (reason) {
        std::error_code ignored;
        std::filesystem::remove(temporary, ignored);
    }
    return reason;
}

}  // namespace parquo
