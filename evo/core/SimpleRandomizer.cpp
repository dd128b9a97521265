#include "evo/core/SimpleRandomizer.h"

#include "evo/core/Communicator.h"
#include "evo/core/Services.h"

namespace evo {

namespace {

constexpr double RawRange = RawRandom::Max + 1.0;

// Seed `seed` moved on by `steps` among the seeds 1 to 2^32 - 1, so that a batch's runs
// never reach 0, which would ask for a fresh seed when written back.
std::uint32_t advanced(std::uint32_t seed, std::uint32_t steps)
{
    constexpr std::uint64_t Seeds = 0xFFFFFFFFu;
    return static_cast<std::uint32_t>((std::uint64_t{seed} - 1 + steps) % Seeds + 1);
}

}  // namespace

SimpleRandomizer::SimpleRandomizer(std::uint32_t seed)
{
    reseed(seed != 0 ? seed : freshSeed());
}

std::int32_t SimpleRandomizer::uniformIndex(std::int32_t n)
{
    return static_cast<std::int32_t>(n * (raw.next() / RawRange));
}

std::int32_t SimpleRandomizer::uniformInt(std::int32_t low, std::int32_t high)
{
    // NOTE: the width is formed in 64 bits; in 32 it would overflow for ranges wider than
    // half the int range (low = INT_MIN, high = INT_MAX).
    const double width = static_cast<double>(std::int64_t{high} - low + 1);
    return static_cast<std::int32_t>(low + static_cast<std::int64_t>(width * (raw.next() / RawRange)));
}

double SimpleRandomizer::uniformReal()
{
    return raw.next() / static_cast<double>(RawRandom::Max);
}

void SimpleRandomizer::declareParameters(ServicesP state)
{
    state->registry()->declare("randomizer.seed", std::uint32_t{0}, ParamKind::UnsignedInt,
                               "randomizer seed of run 1; run k of a batch uses seed + k - 1; 0 draws a fresh "
                               "seed for every run (default: 0)");
}

bool SimpleRandomizer::initialize(ServicesP state)
{
    const RegistryP registry = state->registry();
    const std::uint32_t configured =
        registry->isOverridden("randomizer.seed") ? registry->read<std::uint32_t>("randomizer.seed") : 0;
    Communicator& islands = *state->communicator();
    const std::uint32_t runSeed =
        configured != 0 ? advanced(configured, state->runNumber() - 1) : islands.sharedFreshSeed();
    reseed(advanced(runSeed, islands.rank()));
    Logger& logger = *state->logger();
    if (logger.accepts(1))
        logger.log(1, "Random seed: " + std::to_string(currentSeed));
    return true;
}

void SimpleRandomizer::reseed(std::uint32_t seed)
{
    currentSeed = seed;
    raw.seed(seed);
}

}  // namespace evo
