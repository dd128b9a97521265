#include "evo/core/SimpleRandomizer.h"

#include "evo/core/RawRandom.h"
#include "evo/core/Services.h"

#include <ctime>

namespace evo {

namespace {

constexpr double RawRange = RawRandomMax + 1.0;

void seedOrClock(std::uint32_t seed)
{
    seedRawRandom(seed != 0 ? seed : static_cast<std::uint32_t>(std::time(nullptr)));
}

}  // namespace

SimpleRandomizer::SimpleRandomizer(std::uint32_t seed)
{
    seedOrClock(seed);
}

std::int32_t SimpleRandomizer::uniformIndex(std::int32_t n)
{
    return static_cast<std::int32_t>(n * (rawRandom() / RawRange));
}

std::int32_t SimpleRandomizer::uniformInt(std::int32_t low, std::int32_t high)
{
    // NOTE: the width is formed in 64 bits; in 32 it would overflow for ranges wider than
    // half the int range (low = INT_MIN, high = INT_MAX).
    const double width = static_cast<double>(std::int64_t{high} - low + 1);
    return static_cast<std::int32_t>(low + static_cast<std::int64_t>(width * (rawRandom() / RawRange)));
}

double SimpleRandomizer::uniformReal()
{
    return rawRandom() / static_cast<double>(RawRandomMax);
}

void SimpleRandomizer::declareParameters(ServicesP state)
{
    state->registry()->declare("randomizer.seed", std::uint32_t{0}, ParamKind::UnsignedInt,
                               "randomizer seed, 0 uses time(NULL) (default: 0)");
}

bool SimpleRandomizer::initialize(ServicesP state)
{
    const RegistryP registry = state->registry();
    seedOrClock(registry->isOverridden("randomizer.seed") ? registry->read<std::uint32_t>("randomizer.seed") : 0);
    return true;
}

}  // namespace evo
