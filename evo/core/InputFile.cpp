/*
 * Checks a path before it is read whole, refusing anything that is not a regular file or that
 * exceeds MaxInputFileBytes.
 */
#include "evo/core/InputFile.h"

#include <filesystem>
#include <system_error>

namespace evo {

std::optional<std::string> inputFileRefusal(const std::string& path)
{
    std::error_code failure;
    const std::filesystem::file_status status = std::filesystem::status(path, failure);
    // A failed status query or a missing file is not refused here; the caller's own open reports
    // it.
    if (failure || !std::filesystem::exists(status))
        return std::nullopt;
    if (!std::filesystem::is_regular_file(status))
        return std::string("not a regular file");
    const std::uintmax_t bytes = std::filesystem::file_size(path, failure);
    // If the size cannot be read, the file is let through.
    if (!failure && bytes > MaxInputFileBytes)
        return "larger than " + std::to_string(MaxInputFileBytes / (1024 * 1024)) + " MiB";
    return std::nullopt;
}

}  // namespace evo
