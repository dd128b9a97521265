#pragma once

#include <filesystem>
#include <string>

namespace parquo {

// The files both programs find relative to the folder they run in: the parameter file the
// engine reads, and the folder of result files.

// The parameter file every run reads unless told otherwise.
constexpr const char* DefaultParameterFile = "./config/parameters.txt";

// The folder result files go to by default.
constexpr const char* ResultFolder = "output";

// The default result file of the problem file `problemFile`: the result folder and the
// problem file's name with ".out" ("output/C1P1.txt.out").
std::filesystem::path defaultResultPath(const std::string& problemFile);

}  // namespace parquo
