/*
 * Checks RawRandom against a literal linear congruential formula. Each generator keeps its own
 * 32-bit state, a new one acts as if seeded with 1, and next returns bits 16 to 30 of the state
 * after each step, a value from 0 to 32767. freshSeed is checked for giving nonzero seeds that
 * rarely repeat.
 */
#include "evo/core/RawRandom.h"

#include <gtest/gtest.h>

#include <set>
#include <vector>

namespace evo {
namespace {

// The generator written out from its definition, as the oracle.
std::vector<std::int32_t> literalSequence(std::uint32_t seed, int count)
{
    std::vector<std::int32_t> values;
    std::uint32_t x = seed;
    for (int i = 0; i < count; ++i) {
        // Unsigned arithmetic wraps modulo 2^32, which the formula relies on. The shift and mask
        // then keep 15 bits.
        x = x * 214013u + 2531011u;
        values.push_back(static_cast<std::int32_t>((x >> 16) & 0x7FFFu));
    }
    return values;
}

std::vector<std::int32_t> draw(RawRandom& generator, int count)
{
    std::vector<std::int32_t> values;
    for (int i = 0; i < count; ++i)
        values.push_back(generator.next());
    return values;
}

TEST(RawRandom, SeedOneGivesTheCLibrarySequence)
{
    RawRandom generator;
    generator.seed(1);
    EXPECT_EQ(draw(generator, 3), (std::vector<std::int32_t>{41, 18467, 6334}));
}

TEST(RawRandom, FollowsTheGeneratorFormulaForAnySeed)
{
    // The seeds include 0, the top bit alone and all ones, where the very first multiplication
    // already wraps.
    for (std::uint32_t seed : {0u, 1u, 12345u, 0x80000000u, 0xFFFFFFFFu}) {
        RawRandom generator;
        generator.seed(seed);
        EXPECT_EQ(draw(generator, 1000), literalSequence(seed, 1000)) << "seed " << seed;
    }
}

// Seeding or drawing from one generator must leave another's sequence where it was, so the state
// belongs to each object.
TEST(RawRandom, EachGeneratorKeepsItsOwnSequence)
{
    RawRandom first;
    first.seed(99);
    RawRandom second;
    const std::vector<std::int32_t> expected = literalSequence(99, 2);
    EXPECT_EQ(first.next(), expected[0]);

    EXPECT_EQ(second.next(), 41) << "a new generator starts as if seeded with 1";
    second.seed(5);
    second.next();

    EXPECT_EQ(first.next(), expected[1]) << "the other generator's seeding must not reach this one";
}

TEST(RawRandom, FreshSeedsAreNeverZeroAndDiffer)
{
    std::set<std::uint32_t> seeds;
    for (int i = 0; i < 100; ++i) {
        const std::uint32_t seed = freshSeed();
        EXPECT_NE(seed, 0u);
        seeds.insert(seed);
    }
    // Up to four repeats among 100 draws are tolerated, so a rare collision does not fail the
    // test.
    EXPECT_GT(seeds.size(), 95u) << "fresh seeds drawn one after another repeat each other";
}

}  // namespace
}  // namespace evo
