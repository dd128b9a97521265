// Feeds arbitrary bytes to the engine as a milestone to resume, then evaluates the
// population it read, steps it one generation and refreshes its statistics and halls of
// fame, as the run loop does.
#include "evo/algorithms/Algorithm.h"
#include "evo/population/Population.h"
#include "tests/fuzz/EngineFuzzing.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const evo::StateP state = parquo::fuzz::initializeFrom(data, size);
    if (state) {
        std::ostringstream silence;
        std::streambuf* const out = std::cout.rdbuf(silence.rdbuf());
        state->algorithm()->evaluatePopulation(state);
        state->algorithm()->runGeneration(state);
        state->population()->refreshStatistics();
        std::cout.rdbuf(out);
    }
    return 0;
}
