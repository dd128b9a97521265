#pragma once

#include <filesystem>
#include <string>
#include <system_error>

namespace parquo {

// Writes `text` as the whole content of the file at `path`, through a temporary file
// beside it that is renamed into place, so that a failed write leaves the file as it was
// and nothing else behind. Why it failed, or no error.
std::error_code writeWholeFile(const std::filesystem::path& path, const std::string& text);

}  // namespace parquo
