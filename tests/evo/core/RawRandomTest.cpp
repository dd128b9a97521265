#include "evo/core/RawRandom.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

namespace evo {
namespace {

// The generator written out from its definition, as the oracle.
std::vector<std::int32_t> literalSequence(std::uint32_t seed, int count)
{
    std::vector<std::int32_t> values;
    std::uint32_t x = seed;
    for (int i = 0; i < count; ++i) {
        x = x * 214013u + 2531011u;
        values.push_back(static_cast<std::int32_t>((x >> 16) & 0x7FFFu));
    }
    return values;
}

std::vector<std::int32_t> draw(int count)
{
    std::vector<std::int32_t> values;
    for (int i = 0; i < count; ++i)
        values.push_back(rawRandom());
    return values;
}

TEST(RawRandom, SeedOneGivesTheCLibrarySequence)
{
    seedRawRandom(1);
    EXPECT_EQ(draw(3), (std::vector<std::int32_t>{41, 18467, 6334}));
}

TEST(RawRandom, FollowsTheGeneratorFormulaForAnySeed)
{
    for (std::uint32_t seed : {0u, 1u, 12345u, 0x80000000u, 0xFFFFFFFFu}) {
        seedRawRandom(seed);
        EXPECT_EQ(draw(1000), literalSequence(seed, 1000)) << "seed " << seed;
    }
}

TEST(RawRandom, EachThreadHasAGeneratorOfItsOwn)
{
    seedRawRandom(99);
    const std::vector<std::int32_t> expected = literalSequence(99, 2);
    EXPECT_EQ(rawRandom(), expected[0]);

    std::int32_t firstInThread = -1;
    std::thread other([&firstInThread] {
        firstInThread = rawRandom();
        seedRawRandom(5);
        rawRandom();
    });
    other.join();

    EXPECT_EQ(firstInThread, 41) << "a new thread starts as if seeded with 1";
    EXPECT_EQ(rawRandom(), expected[1]) << "the other thread's seeding must not reach this one";
}

}  // namespace
}  // namespace evo
