/*
 * Checks SimpleRandomizer against its linear congruential generator: each draw consumes one raw
 * number in 0..32767, taken from bits 16 to 30 of the next state, and each kind of draw maps that
 * number onto its range. The tests steer the raw number by seeding with seedBefore, which runs the
 * step backwards, and they predict draws with firstRaw. Seed handling goes through a State's
 * registry: a nonzero randomizer.seed repeats the same draws, a zero or unset seed makes each
 * initialize pick a fresh nonzero seed, and run k of a batch uses seed + k - 1.
 */
#include "evo/core/SimpleRandomizer.h"

#include "evo/core/RawRandom.h"
#include "evo/engine/State.h"
#include "tests/support/CapturedStream.h"
#include "tests/support/LoggedTexts.h"

#include <gtest/gtest.h>

#include <iostream>
#include <functional>
#include <limits>
#include <set>
#include <sstream>
#include <vector>

namespace evo {
namespace {

using test::loggedTexts;

// One step of the generator is x = x * Multiplier + Increment, wrapping modulo 2^32 through
// unsigned arithmetic.
constexpr std::uint32_t Multiplier = 214013u;
constexpr std::uint32_t Increment = 2531011u;

// The first raw number after seeding with `seed`, from the generator's definition.
std::int32_t firstRaw(std::uint32_t seed)
{
    // The shift and the 0x7FFF mask keep bits 16 to 30 of the next state, so the result lies in
    // 0..32767; for example, a next state of 0x00050000 gives 5.
    return static_cast<std::int32_t>(((seed * Multiplier + Increment) >> 16) & 0x7FFFu);
}

// The seed whose next raw number is `r`, found by running the generator's step backwards
// (the multiplier is odd, so it has an inverse modulo 2^32).
std::uint32_t seedBefore(std::int32_t r)
{
    // Each Newton step inverse * (2 - M * inverse) doubles the number of correct low bits; an odd
    // M is its own inverse modulo 8, so five steps take 3 correct bits past 32.
    std::uint32_t inverse = Multiplier;
    for (int i = 0; i < 5; ++i)
        inverse *= 2u - Multiplier * inverse;
    // This state holds r in bits 16 to 30 and zeros elsewhere; undoing the increment and
    // multiplying by the inverse gives the seed whose next state this is, so firstRaw of the
    // result yields r.
    const std::uint32_t next = static_cast<std::uint32_t>(r) << 16;
    return (next - Increment) * inverse;
}

// expected is compared exactly with the draw's result, which is converted to double.
struct DrawCase {
    const char* name;
    std::int32_t r;
    std::function<double(Randomizer&)> draw;
    double expected;
};

TEST(SimpleRandomizer, DrawsReachTheirEndPoints)
{
    constexpr std::int32_t IntMin = std::numeric_limits<std::int32_t>::min();
    constexpr std::int32_t IntMax = std::numeric_limits<std::int32_t>::max();
    const auto index = [](std::int32_t n) { return [n](Randomizer& random) { return random.uniformIndex(n); }; };
    const auto integer = [](std::int32_t low, std::int32_t high) {
        return [low, high](Randomizer& random) { return random.uniformInt(low, high); };
    };
    const auto real = [](Randomizer& random) { return random.uniformReal(); };
    // The expected values follow index = n * r / 32768 rounded down, int = low + (high - low + 1)
    // * r / 32768, and real = r / 32767; for example, the whole int range at r = 32767 gives -2^31
    // + 2^32 * 32767 / 32768 = 2147352576, and index 10 at r = 32767 gives 9.99..., rounded down
    // to 9.
    const std::vector<DrawCase> cases{
        {"index 10, lowest r", 0, index(10), 0},
        {"index 10, highest r never gives 10", 32767, index(10), 9},
        {"index 1 is always 0", 32767, index(1), 0},
        {"index 0 is 0", 32767, index(0), 0},
        {"index 32768 takes r itself", 32767, index(32768), 32767},
        {"index 65536 reaches only even values", 1, index(65536), 2},
        {"index 65536, highest r", 32767, index(65536), 65534},
        {"int a to a, highest r", 32767, integer(5, 5), 5},
        {"int a to a, lowest r", 0, integer(5, 5), 5},
        {"int 0 to 1, below half", 16383, integer(0, 1), 0},
        {"int 0 to 1, from half on", 16384, integer(0, 1), 1},
        {"int -3 to 3, lowest r", 0, integer(-3, 3), -3},
        {"int -3 to 3, highest r", 32767, integer(-3, 3), 3},
        {"int over the whole range, lowest r", 0, integer(IntMin, IntMax), IntMin},
        {"int over the whole range, highest r", 32767, integer(IntMin, IntMax), 2147352576},
        {"real, lowest r", 0, real, 0.0},
        {"real, highest r is exactly 1", 32767, real, 1.0},
        {"real, middle r", 16384, real, 16384 / 32767.0},
    };
    for (const DrawCase& c : cases) {
        // A fresh randomizer per case makes the draw the first raw number after the crafted seed.
        SimpleRandomizer random(seedBefore(c.r));
        EXPECT_EQ(c.draw(random), c.expected) << c.name;
    }
}

TEST(SimpleRandomizer, EveryDrawTakesExactlyOneRawNumber)
{
    SimpleRandomizer random(77);
    random.uniformIndex(10);
    random.uniformInt(3, 8);
    random.uniformReal();
    // Advances a copy of the seed once for each of the three earlier draws; index 32768 returns
    // its raw number unchanged, so the fourth draw must equal firstRaw of this state.
    std::uint32_t x = 77;
    for (int i = 0; i < 3; ++i)
        x = x * Multiplier + Increment;
    EXPECT_EQ(random.uniformIndex(32768), firstRaw(x)) << "the fourth raw number after seeding";
}

StateP stateWithSeedDeclared()
{
    const StateP state = std::make_shared<State>();
    // Declares randomizer.seed in the registry, so that a later modify or initialize finds the
    // key.
    state->randomizer()->declareParameters(state);
    return state;
}

std::vector<std::int32_t> drawIndices(Randomizer& random)
{
    std::vector<std::int32_t> values;
    for (int i = 0; i < 20; ++i)
        values.push_back(random.uniformIndex(1000));
    return values;
}

TEST(SimpleRandomizer, AFixedSeedRepeatsTheSameDraws)
{
    const StateP state = stateWithSeedDeclared();
    state->registry()->modify("randomizer.seed", std::uint32_t{12345});
    Randomizer& random = *state->randomizer();

    ASSERT_TRUE(random.initialize(state));
    const std::vector<std::int32_t> first = drawIndices(random);
    ASSERT_TRUE(random.initialize(state));
    const std::vector<std::int32_t> second = drawIndices(random);

    EXPECT_EQ(first, second);
    // Ties the draws to seed 12345 itself, not only to each other: the first index is 1000 * r /
    // 32768.
    EXPECT_EQ(first[0], 1000 * firstRaw(12345) / 32768);
}

TEST(SimpleRandomizer, DrawsAFreshSeedForEveryRunWithoutANonZeroSeed)
{
    for (bool setToZero : {false, true}) {
        SCOPED_TRACE(setToZero ? "seed set to 0" : "seed not set");
        const StateP state = stateWithSeedDeclared();
        if (setToZero)
            state->registry()->modify("randomizer.seed", std::uint32_t{0});
        Randomizer& random = *state->randomizer();
        random.initialize(state);
        // The seed initialize picked is read back before the second initialize replaces it.
        const std::uint32_t first = random.seed();
        const std::vector<std::int32_t> firstDraws = drawIndices(random);
        random.initialize(state);

        EXPECT_NE(first, 0u);
        EXPECT_NE(random.seed(), first) << "two runs started at once search alike";
        EXPECT_EQ(firstDraws[0], 1000 * firstRaw(first) / 32768) << "the draws follow the seed reported";
    }
}

// Run k of a batch uses the seed plus k - 1, among the seeds 1 to 2^32 - 1.
TEST(SimpleRandomizer, RunKOfABatchStartsFromTheSeedPlusKLessOne)
{
    // used wraps within 1 to 2^32 - 1: 4294967295 at run 2 and 4294967294 at run 3 both pass 2^32
    // - 1 and land on 1, never on 0.
    const struct {
        std::uint32_t seed;
        std::uint32_t run;
        std::uint32_t used;
    } cases[] = {
        {7, 1, 7}, {7, 3, 9}, {4294967295u, 1, 4294967295u}, {4294967295u, 2, 1}, {4294967294u, 3, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.seed) + " run " + std::to_string(c.run));
        const auto state = std::make_shared<State>();
        state->randomizer()->declareParameters(state);
        // The logger's parameters are declared too, because initialize logs the seed it uses.
        state->logger()->declareParameters(state);
        state->registry()->modify("randomizer.seed", c.seed);
        state->setRunNumber(c.run);
        // Keeps the logged seed line off the test's console while initialize runs.
        test::CapturedStream out(std::cout);
        ASSERT_TRUE(state->randomizer()->initialize(state));

        EXPECT_EQ(state->randomizer()->seed(), c.used);
        EXPECT_EQ(drawIndices(*state->randomizer())[0], 1000 * firstRaw(c.used) / 32768);
        EXPECT_EQ(loggedTexts(state), std::vector<std::string>{"Random seed: " + std::to_string(c.used)});
        // The seed message is logged at level 1.
        EXPECT_EQ(state->logger()->pendingMessages()[0].level, 1);
    }
}

TEST(SimpleRandomizer, DeclaresItsSeed)
{
    const StateP state = stateWithSeedDeclared();
    pugi::xml_document document;
    state->registry()->dumpAll(document.append_child("Work"));
    std::ostringstream text;
    // format_raw prints with no indentation or newlines, so the whole dump can be compared as one
    // exact string.
    document.print(text, "", pugi::format_raw);
    EXPECT_EQ(text.str(),
              "<Registry><Entry key=\"randomizer.seed\" desc=\"randomizer seed of run 1; run k of a batch uses seed + k - "
              "1; 0 draws a fresh seed for every run (default: 0)\">0</Entry></Registry>");
}

}  // namespace
}  // namespace evo
