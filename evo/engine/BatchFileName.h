#pragma once

#include <cstdint>
#include <string>

namespace evo {

// The file name of run `run` of a batch of `repeats` runs: the configured name with "_"
// and the run number inserted before its first full stop (at the end without one), the
// number padded with zeros to as many digits as `repeats` has ("log.txt", run 1 of 12:
// "log_01.txt").
std::string batchFileName(const std::string& configured, std::uint32_t run, std::uint32_t repeats);

}  // namespace evo
