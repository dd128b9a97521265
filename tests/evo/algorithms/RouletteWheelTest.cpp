#include "evo/algorithms/RouletteWheel.h"

#include "tests/support/CapturedStream.h"
#include "tests/support/ScriptedRandomizer.h"
#include "tests/support/TagSearch.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <iostream>

namespace evo {
namespace {

using test::ScriptedRandomizer;
using Tags = std::vector<std::string>;
using Calls = std::vector<std::string>;

// Values 1 to 4 give the wheel the running sums 1, 5, 12, 22 at pressure 10.
TEST(RouletteWheel, SelectsCrossesMutatesReevaluatesTheChangedAndRestoresTheBest)
{
    const auto random = std::make_shared<ScriptedRandomizer>(
        std::vector<std::int32_t>{1, 3, 0, 0, 0, 0, 0, 0, 2},
        // Selection of d, c, a, b; mutation of the third individual only.
        std::vector<double>{0.9, 0.5, 0.0, 0.2, 0.9, 0.9, 0.1, 0.9});
    const test::TagSearch search =
        test::tagSearch("RouletteWheel", {"a", "b", "c", "d"}, {{"a", 1}, {"b", 2}, {"c", 3}, {"d", 4}, {"x(c,b)", 5}},
                        {}, random);
    test::logAtLevel(search.state, 5);
    const std::vector<IndividualP> before = search.deme().individuals();
    test::CapturedStream out(std::cout);

    search.runGeneration();

    EXPECT_EQ(random->calls, (Calls{"real", "real", "real", "real",            // selection
                                    "int(0, 3)", "int(0, 3)",                    // parents
                                    "index(1)", "index(1)", "index(1)", "index(1)",  // two children
                                    "real", "real", "real", "index(1)", "index(1)", "real",  // mutation
                                    "int(0, 3)"}));                              // elitism
    EXPECT_TRUE(random->exhausted());
    // Both children come from c then b; the mutant m(a), worse than the elite d, gives way
    // to it.
    EXPECT_EQ(search.tags(), (Tags{"d", "x(c,b)", "d", "x(c,b)"}));
    EXPECT_EQ(search.evaluator->scored, (Tags{"x(c,b)", "m(a)", "x(c,b)"}));
    EXPECT_EQ(search.evaluations(), 4u + 3u);
    for (std::uint32_t k = 0; k < 4; ++k) {
        EXPECT_EQ(search.deme()[k]->position, k);
        EXPECT_EQ(std::count(before.begin(), before.end(), search.deme()[k]), 0) << "only copies stay";
    }
    EXPECT_NE(search.deme()[0], search.deme()[2]);

    const Tags logged = test::loggedTexts(search.state);
    const auto selected = std::find(logged.begin(), logged.end(), "Selected individuals:");
    ASSERT_GE(logged.end() - selected, 5);
    EXPECT_EQ(Tags(selected + 1, selected + 5), (Tags{"4", "3", "1", "2"}));
    EXPECT_NE(std::find(selected, logged.end(), "Parents: 3, 2"), logged.end());
}

// Crossing k draws the parents 2k and 2k + 1, so every crossing makes two new children.
TEST(RouletteWheel, CrossesHalfTheRateTimesTheDemeSize)
{
    const struct {
        std::int32_t size;
        double rate;
        std::int32_t crossings;
    } cases[] = {{100, 0.5, 25}, {10, 0.25, 1}, {10, 0.0, 0}, {10, -0.5, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.size << " at " << c.rate);
        std::vector<std::int32_t> draws;
        for (std::int32_t k = 0; k < c.crossings; ++k)
            draws.insert(draws.end(), {2 * k, 2 * k + 1, 0, 0, 0, 0});
        draws.push_back(0);
        std::vector<double> reals(static_cast<std::size_t>(c.size), 0.5);
        reals.insert(reals.end(), static_cast<std::size_t>(c.size), 0.9);
        const auto random = std::make_shared<ScriptedRandomizer>(draws, reals);
        const test::TagSearch search = test::tagSearch("RouletteWheel", test::numberedTags(c.size), {},
                                                       {{"RouletteWheel.crxprob", c.rate}}, random);

        search.runGeneration();

        EXPECT_TRUE(random->exhausted());
        const std::string parentDraw = "int(0, " + std::to_string(c.size - 1) + ")";
        EXPECT_EQ(std::count(random->calls.begin(), random->calls.end(), parentDraw), 2 * c.crossings + 1);
        const Tags tags = search.tags();
        EXPECT_EQ(std::count_if(tags.begin(), tags.end(), [](const std::string& tag) { return tag[0] == 'x'; }),
                  2 * c.crossings);
        // Nothing was mutated, so only the children are evaluated.
        EXPECT_EQ(search.evaluator->scored.size(), static_cast<std::size_t>(2 * c.crossings));
    }
}

// On values 0 and 10 both picks draw 0.15: the wheel 1, 11 of pressure 10 selects b twice;
// the wheel 1, 3 of pressure 2 selects a twice, and the elite b then replaces the first a.
TEST(RouletteWheel, IgnoresASelectionPressureNotAboveZero)
{
    const struct {
        double pressure;
        Tags tags;
    } cases[] = {{10, {"b", "b"}}, {2, {"b", "a"}}, {-1, {"b", "b"}}, {0, {"b", "b"}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pressure);
        const auto random = std::make_shared<ScriptedRandomizer>(std::vector<std::int32_t>{0},
                                                                 std::vector<double>{0.15, 0.15, 0.9, 0.9});
        const test::TagSearch search = test::tagSearch(
            "RouletteWheel", {"a", "b"}, {{"a", 0}, {"b", 10}},
            {{"RouletteWheel.crxprob", 0.0}, {"RouletteWheel.selpressure", c.pressure}}, random);

        search.runGeneration();

        EXPECT_EQ(search.tags(), c.tags);
        EXPECT_TRUE(random->exhausted());
        EXPECT_TRUE(search.evaluator->scored.empty()) << "unchanged copies keep their fitness";
    }
}

}  // namespace
}  // namespace evo
