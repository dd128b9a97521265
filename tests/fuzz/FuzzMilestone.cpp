// Feeds arbitrary bytes to the engine as a milestone to resume, then evaluates the
// population it read and steps it one generation.
#include "evo/algorithms/Algorithm.h"
#include "tests/fuzz/EngineFuzzing.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const evo::StateP state = parquo::fuzz::initializeFrom(data, size);
    if (state) {
        std::ostringstream silence;
        std::streambuf* const out = std::cout.rdbuf(silence.rdbuf());
        state->algorithm()->evaluatePopulation(state);
        state->algorithm()->runGeneration(state);
        std::cout.rdbuf(out);
    }
    return 0;
}
