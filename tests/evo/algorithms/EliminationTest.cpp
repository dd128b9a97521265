#include "evo/algorithms/Elimination.h"

#include "evo/core/InitError.h"
#include "tests/support/CapturedStream.h"
#include "tests/support/ScriptedRandomizer.h"
#include "tests/support/TagSearch.h"

#include <gtest/gtest.h>

#include <iostream>

namespace evo {
namespace {

using test::ScriptedRandomizer;
using Tags = std::vector<std::string>;
using Calls = std::vector<std::string>;

std::shared_ptr<ScriptedRandomizer> scripted(std::vector<std::int32_t> draws, std::vector<double> reals)
{
    return std::make_shared<ScriptedRandomizer>(std::move(draws), std::move(reals));
}

TEST(Elimination, RefusesAGenerationGapOutsideZeroExcludedToOne)
{
    const struct {
        double gap;
        bool refused;
    } cases[] = {{0.0, true}, {-0.1, true}, {1.5, true}, {1.0, false}, {0.05, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.gap);
        test::CapturedStream out(std::cout);
        bool refused = false;
        try {
            test::tagSearch("Elimination", {"a"}, {}, {{"Elimination.gengap", c.gap}}, scripted({}, {}));
        } catch (const InitError& failure) {
            refused = true;
            EXPECT_STREQ(failure.what(), "");
        }
        EXPECT_EQ(refused, c.refused);
        EXPECT_EQ(out.text().find("Error: generation gap parameter in Elimination algorithm must be in <0, 1]!\n")
                      != std::string::npos,
                  c.refused);
    }
}

// Ten individuals of equal value, so the eliminations are uniform: a draw of
// (k + 0.5) / m removes element k of the m left.
TEST(Elimination, KeepsTheSurvivorsInOrderAndAppendsTheChildren)
{
    std::vector<double> reals{1.5 / 10, 3.5 / 9, 3.5 / 8, 4.5 / 7, 4.5 / 6, 4.5 / 5};  // b, e, f, h, i, j
    reals.insert(reals.end(), {0.9, 0.1, 0.9, 0.9, 0.9, 0.9, 0.9, 0.9, 0.9, 0.9});     // mutates c
    reals.push_back(0.5);                                                              // draws position 6
    const auto random = scripted({1, 9, 0, 0, 0, 0, 0, 0, 4, 2, 0, 0, 9, 8, 0, 0, 3, 1, 0, 0, 7, 6, 0, 0, 0, 0},
                                 reals);
    const Tags tags{"a", "b", "c", "d", "e", "f", "g", "h", "i", "j"};
    std::map<std::string, double> values;
    for (const std::string& tag : tags)
        values[tag] = 5;
    const test::TagSearch search = test::tagSearch("Elimination", tags, values, {}, random);
    const std::vector<IndividualP> before = search.deme().individuals();

    search.runGeneration();

    Calls calls(6, "real");
    for (int child = 0; child < 6; ++child)
        calls.insert(calls.end(), {"int(0, 9)", "int(0, 9)", "index(1)", "index(1)"});
    calls.insert(calls.end(), {"real", "real", "index(1)", "index(1)"});
    calls.insert(calls.end(), 9, "real");
    EXPECT_EQ(random->calls, calls);
    EXPECT_TRUE(random->exhausted());

    // Parents are drawn from the whole previous deme, eliminated ones included. The
    // elite j replaces the child x(e,c), which the wheel of pressure 1/10 drew.
    EXPECT_EQ(search.tags(), (Tags{"a", "m(c)", "d", "g", "x(b,j)", "x(a,a)", "j", "x(j,i)", "x(d,b)", "x(h,g)"}));
    EXPECT_EQ(search.deme()[0], before[0]);
    EXPECT_EQ(search.deme()[1], before[2]);
    EXPECT_EQ(search.deme()[2], before[3]);
    EXPECT_EQ(search.deme()[3], before[6]);
    for (std::uint32_t k = 0; k < 10; ++k)
        EXPECT_EQ(search.deme()[k]->position, k);
    EXPECT_EQ(search.evaluator->scored,
              (Tags{"m(c)", "x(b,j)", "x(a,a)", "x(e,c)", "x(j,i)", "x(d,b)", "x(h,g)"}));
    EXPECT_EQ(search.evaluations(), 10u + 7u);
}

// Every elimination draws 0 and so removes the first of those left.
TEST(Elimination, ReplacesTheGenerationGapsShareOfTheDeme)
{
    const struct {
        std::size_t size;
        double gap;
        std::size_t eliminated;
    } cases[] = {{10, 0.6, 6}, {4, 1.0, 4}, {10, 0.05, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.size << " at " << c.gap);
        std::vector<double> reals(c.eliminated, 0.0);
        reals.insert(reals.end(), c.size, 0.9);
        reals.push_back(0.0);
        const auto random = scripted(std::vector<std::int32_t>(4 * c.eliminated, 0), reals);
        const test::TagSearch search = test::tagSearch("Elimination", test::numberedTags(c.size), {},
                                                       {{"Elimination.gengap", c.gap}}, random);
        const std::vector<IndividualP> before = search.deme().individuals();

        search.runGeneration();

        EXPECT_TRUE(random->exhausted());
        const std::size_t kept = c.size - c.eliminated;
        for (std::size_t k = 0; k < kept; ++k)
            EXPECT_EQ(search.deme()[k], before[c.eliminated + k]) << k;
        for (std::size_t k = kept; k < c.size; ++k)
            EXPECT_EQ(test::tagsOf(*search.deme()[k])[0], "x(i0,i0)") << k;
        EXPECT_EQ(search.evaluations(), c.size + c.eliminated);
    }
}

// Values 0 and 10 with one elimination drawn at 0.9: the wheel 1, 1.1 of pressure 1/10
// removes a, the wheel 1, 11 of pressure 10 removes b. Elitism draws the last individual,
// the child x(a,a), which the elite b replaces.
TEST(Elimination, EliminatesTheWorseAtTheReciprocalPressure)
{
    const struct {
        double pressure;
        Tags tags;
    } cases[] = {{10, {"b", "b"}},
                 // Without a reciprocal, 0 is ignored like a negative value: the wheel stays at 10.
                 {0, {"a", "b"}},
                 {-1, {"a", "b"}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pressure);
        const auto random = scripted({0, 0, 0, 0}, {0.9, 0.9, 0.9, 1.0});
        const test::TagSearch search =
            test::tagSearch("Elimination", {"a", "b"}, {{"a", 0}, {"b", 10}},
                            {{"Elimination.gengap", 0.5}, {"Elimination.selpressure", c.pressure}}, random);

        search.runGeneration();

        EXPECT_EQ(search.tags(), c.tags);
        EXPECT_TRUE(random->exhausted());
    }
}

}  // namespace
}  // namespace evo
