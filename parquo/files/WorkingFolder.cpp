/*
 * Both paths keep only the file name of the given path and add a suffix, so any folders in it are
 * dropped.
 */
#include "parquo/files/WorkingFolder.h"

namespace parquo {

std::filesystem::path convertedProblemPath(const std::string& listFile)
{
    return std::filesystem::path(ConvertedFolder) / (std::filesystem::path(listFile).filename().string() + ".txt");
}

std::filesystem::path defaultResultPath(const std::string& problemFile)
{
    return std::filesystem::path(ResultFolder) / (std::filesystem::path(problemFile).filename().string() + ".out");
}

}  // namespace parquo
