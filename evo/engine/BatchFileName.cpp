/*
 * Builds a batch run's file name by splicing "_" and a zero-padded run number in before the first
 * full stop; for example, "log.txt" for run 3 of 100 gives "log_003.txt".
 */
#include "evo/engine/BatchFileName.h"

#include <algorithm>

namespace evo {

std::string batchFileName(const std::string& configured, std::uint32_t run, std::uint32_t repeats)
{
    // find yields npos when the name has no full stop, and min turns that into the end of the
    // name. A run with more digits than repeats gets no padding.
    const std::size_t stop = std::min(configured.find('.'), configured.size());
    const std::string digits = std::to_string(run);
    const std::size_t width = std::to_string(repeats).size();
    const std::string number = std::string(width > digits.size() ? width - digits.size() : 0, '0') + digits;
    return configured.substr(0, stop) + "_" + number + configured.substr(stop);
}

}  // namespace evo
