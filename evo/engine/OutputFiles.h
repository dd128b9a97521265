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

}  // namespace evo
