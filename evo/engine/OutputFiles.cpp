/*
 * Compares the files a run would write with the files it reads, and with each other, before
 * anything is written. Each check answers a message for the first clash it finds, scanning in the
 * order of the vectors. overwrittenInput can match only files that exist, while sharedOutput also
 * compares the resolved names of files not created yet.
 */
#include "evo/engine/OutputFiles.h"

#include <filesystem>
#include <system_error>

namespace evo {

std::optional<std::string> overwrittenInput(const std::vector<NamedFile>& outputs, const std::vector<NamedFile>& inputs)
{
    for (const NamedFile& output : outputs) {
        for (const NamedFile& input : inputs) {
            // An empty path means the file is not set, so it can clash with nothing.
            if (output.path.empty() || input.path.empty())
                continue;
            std::error_code unknown;
            // With an error_code, equivalent answers false when either path does not exist, so an
            // output not yet created never matches an input.
            if (std::filesystem::equivalent(output.path, input.path, unknown))
                return "the " + output.role + " would overwrite the " + input.role + " " + input.path;
        }
    }
    return std::nullopt;
}

namespace {

// Whether `a` and `b` lead to one file: the same file where both exist, else the same path
// once made absolute and free of links, "." and "..".
bool sameFile(const std::string& a, const std::string& b)
{
    std::error_code unknown;
    // When both files exist, they are compared as files, so links and other spellings of one path
    // match.
    if (std::filesystem::exists(a, unknown) && std::filesystem::exists(b, unknown))
        return std::filesystem::equivalent(a, b, unknown);
    // When a file does not exist yet, weakly_canonical resolves the part of the path that does
    // exist and normalises the rest: "out/./r.out" and "out/r.out" become one absolute path.
    const std::filesystem::path first = std::filesystem::weakly_canonical(a, unknown);
    const std::filesystem::path second = std::filesystem::weakly_canonical(b, unknown);
    return !unknown && first == second;
}

}  // namespace

std::optional<std::string> sharedOutput(const std::vector<NamedFile>& outputs)
{
    for (std::size_t k = 0; k < outputs.size(); ++k) {
        for (std::size_t other = k + 1; other < outputs.size(); ++other) {
            if (outputs[k].path.empty() || outputs[other].path.empty())
                continue;
            if (sameFile(outputs[k].path, outputs[other].path))
                return "the " + outputs[other].role + " and the " + outputs[k].role + " are both " + outputs[k].path;
        }
    }
    return std::nullopt;
}

}  // namespace evo
