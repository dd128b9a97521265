#include "parquo/files/WorkingFolder.h"

namespace parquo {

std::filesystem::path defaultResultPath(const std::string& problemFile)
{
    return std::filesystem::path(ResultFolder) / (std::filesystem::path(problemFile).filename().string() + ".out");
}

}  // namespace parquo
