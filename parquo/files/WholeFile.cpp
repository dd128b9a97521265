#include "parquo/files/WholeFile.h"

#include <cerrno>
#include <fstream>

namespace parquo {

namespace {

// The error of the file operation that just failed.
std::error_code lastError()
{
    return errno != 0 ? std::error_code(errno, std::generic_category()) : std::make_error_code(std::errc::io_error);
}

}  // namespace

std::error_code writeWholeFile(const std::filesystem::path& path, const std::string& text)
{
    std::filesystem::path temporary = path;
    temporary += ".tmp";
    errno = 0;
    std::ofstream file(temporary, std::ios::binary | std::ios::trunc);
    if (!file)
        return lastError();
    file.write(text.data(), static_cast<std::streamsize>(text.size()));
    file.close();
    std::error_code reason;
    if (!file)
        reason = lastError();
    else
        std::filesystem::rename(temporary, path, reason);
    if (reason) {
        std::error_code ignored;
        std::filesystem::remove(temporary, ignored);
    }
    return reason;
}

}  // namespace parquo
