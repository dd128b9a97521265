#pragma once

#include "evo/core/Forward.h"

#include <string>
#include <vector>

namespace evo {

// A parameter file that lists every parameter the engine knows with its default value: a
// starting point for writing one's own. The parameters of each algorithm and of each
// genotype kind go into an element of their own under "Algorithm" and "Genotype", keyed
// without the name; all others go under "Registry". Each description follows its entry
// as a comment, or stays the entry's "desc" attribute without comments.
class ParameterDump {
public:
    // A dump of the parameters declared in `parameters`, grouped by the names of
    // `algorithms` and `genotypeKinds`.
    ParameterDump(const Registry& parameters, std::vector<std::string> algorithms,
                  std::vector<std::string> genotypeKinds);

    // Writes the dump to `path`, with the engine's `version` on the root. False when the
    // file cannot be written.
    bool write(const std::string& path, const std::string& version, bool withComments) const;

private:
    const Registry& registry;
    std::vector<std::string> algorithmNames;
    std::vector<std::string> genotypeNames;
};

}  // namespace evo
