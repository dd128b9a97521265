#pragma once

#include <optional>
#include <string>
#include <vector>

namespace evo {

// A file a run reads or writes, with what it is to the run ("log file", "parameter file").
struct NamedFile {
    std::string role;
    std::string path;
};

// That writing one of `outputs` would overwrite one of `inputs`, or nothing when none
// would: "the log file would overwrite the parameter file config/p.txt". Two
// paths name the same file when they lead to it by any way (links, "./", folders); an
// empty path names no file, and neither does an output that does not exist yet.
std::optional<std::string> overwrittenInput(const std::vector<NamedFile>& outputs, const std::vector<NamedFile>& inputs);

// That two of `outputs` name one file, so that one would overwrite the other, or nothing
// when none do: "the placements file and the result file are both out/r.out". Paths name
// one file when they lead to it by any way, whether it exists yet or not.
std::optional<std::string> sharedOutput(const std::vector<NamedFile>& outputs);

}  // namespace evo
