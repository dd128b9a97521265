#include "evo/core/RawRandom.h"

#include <chrono>
#include <random>

namespace evo {

std::uint32_t freshSeed()
{
    std::random_device device;
    const auto nanoseconds = static_cast<std::uint64_t>(
        std::chrono::high_resolution_clock::now().time_since_epoch().count());
    // NOTE: splitmix64's finaliser spreads every input bit over the result, so two runs
    // started in the same nanosecond still differ by the device's bits, and a device that
    // repeats itself still differs by the clock's.
    std::uint64_t mixed = ((std::uint64_t{device()} << 32) | device()) ^ nanoseconds;
    mixed = (mixed ^ (mixed >> 30)) * 0xBF58476D1CE4E5B9u;
    mixed = (mixed ^ (mixed >> 27)) * 0x94D049BB133111EBu;
    mixed ^= mixed >> 31;
    const auto seed = static_cast<std::uint32_t>(mixed ^ (mixed >> 32));
    return seed != 0 ? seed : 1;
}

}  // namespace evo
