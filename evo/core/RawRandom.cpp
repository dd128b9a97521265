#include "evo/core/RawRandom.h"

namespace evo {

namespace {

thread_local std::uint32_t rawState = 1;

}  // namespace

void seedRawRandom(std::uint32_t seed)
{
    rawState = seed;
}

std::int32_t rawRandom()
{
    rawState = rawState * 214013u + 2531011u;
    return static_cast<std::int32_t>((rawState >> 16) & 0x7FFFu);
}

}  // namespace evo
