// Feeds arbitrary bytes to the engine as its parameter file and initialises it.
#include "tests/fuzz/EngineFuzzing.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    parquo::fuzz::initializeFrom(data, size);
    return 0;
}
