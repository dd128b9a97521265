#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace evo {

// The largest input file the programs read: far beyond any real problem, parameter or
// result file, and small enough that reading it whole cannot exhaust memory.
constexpr std::uintmax_t MaxInputFileBytes = 16 * 1024 * 1024;

// Why the file at `path` must not be read whole, or nothing when it may: it is not a
// regular file (a folder, a device or a pipe that never ends), or it is larger than
// MaxInputFileBytes. A file that does not exist is left to the caller's open.
std::optional<std::string> inputFileRefusal(const std::string& path);

}  // namespace evo
