#include "evo/genotype/OperatorChoice.h"

#include "evo/core/InitError.h"

#include <cassert>
#include <cstdint>
#include <locale>
#include <sstream>

namespace evo {

DispatchMode readDispatchMode(const Registry& registry, Logger& logger, const std::string& key)
{
    const std::string text = registry.read<std::string>(key);
    if (text == "all")
        return DispatchMode::All;
    if (text != "random")
        logger.log(1, "Warning: invalid parameter value (key: " + key + ")");
    return DispatchMode::Random;
}

std::vector<bool> readProtectedGenotypes(const Registry& registry, Logger& logger, const std::string& key,
                                         std::size_t genotypeCount)
{
    std::vector<bool> flags(genotypeCount, false);
    std::istringstream text(registry.read<std::string>(key));
    text.imbue(std::locale::classic());
    std::uint32_t index = 0;
    while (text >> index) {
        if (index >= genotypeCount) {
            refuseConfiguration(logger, "Error: invalid genotype index (key: " + key + ")!");
        }
        flags[index] = true;
    }
    return flags;
}

std::size_t chooseOperator(const std::vector<double>& table, Randomizer& random)
{
    assert(!table.empty());
    if (table.front() < 0.0)
        return static_cast<std::size_t>(random.uniformIndex(static_cast<std::int32_t>(table.size())));
    const double r = random.uniformReal();
    // The last entry is exactly 1 for every finite sum of probabilities, so the scan ends
    // by it; the bound only keeps a sum that overflowed from running off the table.
    std::size_t chosen = 0;
    while (chosen + 1 < table.size() && !(r <= table[chosen]))
        ++chosen;
    return chosen;
}

}  // namespace evo
