#pragma once

#include <filesystem>
#include <string>

namespace parquo {

// The files both programs find relative to the folder they run in: the parameter file the
// engine reads, the folder of converted problems and the folder of result files.

// The parameter file every run reads unless told otherwise.
constexpr const char* DefaultParameterFile = "./config/parameters.txt";

// The folder result files go to by default.
constexpr const char* ResultFolder = "output";

// The folder problems converted from lists of pieces go to.
constexpr const char* ConvertedFolder = "input/converted";

// Where the problem converted from the list of pieces `listFile` is kept: the converted
// folder and the list's name with ".txt" ("input/converted/cut.csv.txt").
std::filesystem::path convertedProblemPath(const std::string& listFile);

// The default result file of the problem file `problemFile`: the result folder and the
// problem file's name with ".out" ("output/C1P1.txt.out").
std::filesystem::path defaultResultPath(const std::string& problemFile);

}  // namespace parquo
