#include "evo/engine/OutputFiles.h"

#include <filesystem>
#include <system_error>

namespace evo {

std::optional<std::string> overwrittenInput(const std::vector<NamedFile>& outputs, const std::vector<NamedFile>& inputs)
{
    for (const NamedFile& output : outputs) {
        for (const NamedFile& input : inputs) {
            if (output.path.empty() || input.path.empty())
                continue;
            std::error_code unknown;
            if (std::filesystem::equivalent(output.path, input.path, unknown))
                return "the " + output.role + " would overwrite the " + input.role + " " + input.path;
        }
    }
    return std::nullopt;
}

}  // namespace evo
