/*
 * Tests the evolution strategy search on tag genotypes. The deme is split into groups of mu
 * parents, and each group makes lambda offspring, by mutation when rho is 1 or by crossing two
 * parents when rho is 2. Plus selection keeps the best mu of parents and offspring together, while
 * comma selection keeps the best mu of the offspring alone. The first test pins which parameter
 * check fails first and the exact message it prints. Scripted randomizers fix every draw, and the
 * evaluator's sequence gives offspring their values in the order they are made, so the expected
 * deme, call log and evaluation count can be traced by hand.
 */
#include "evo/algorithms/EvolutionStrategy.h"

#include "evo/core/InitError.h"
#include "evo/core/SimpleRandomizer.h"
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
using Settings = std::vector<std::pair<std::string, ParamValue>>;

// reals defaults to empty because these tests script only integer draws.
std::shared_ptr<ScriptedRandomizer> scripted(std::vector<std::int32_t> draws, std::vector<double> reals = {})
{
    return std::make_shared<ScriptedRandomizer>(std::move(draws), std::move(reals));
}

TEST(EvolutionStrategy, RefusesTheFirstParameterThatDoesNotFit)
{
    // Each message is compared with the whole captured output plus a newline, so its wording must
    // match exactly.
    const std::string rho = "Error: number of parents to create an offspring in EvolutionStrategy can only be 1 or 2!";
    const std::string mu = "Error: size of parent population in EvolutionStrategy must be greater than number of "
                           "parents to create an offspring!";
    const std::string multiple = "Error: \"population.size\" parameter must be a multiple of size of parent "
                                 "population (mu) in EvolutionStrategy algorithm!";
    const std::string selection = "Error: selection type in EvolutionStrategy can only be \"plus\" or \"comma\"!";
    const std::string comma = "Error: offspring number (lambda) in comma EvolutionStrategy must be greater than the "
                              "number of parents (mu)!";
    // Several rows combine two bad settings so that only the earlier check may report. rho 3 with
    // mu 0 reports rho, and mu 3 with selection "best" reports the multiple, since 10 is not a
    // multiple of 3. The selection name is case-sensitive. mu equal to rho (2, 2), lambda 0 under
    // plus, and comma with lambda 6 over mu 5 are all accepted.
    const struct {
        Settings settings;
        std::string error;
    } cases[] = {
        {{{"EvolutionStrategy.rho", 0u}}, rho},
        {{{"EvolutionStrategy.rho", 3u}, {"EvolutionStrategy.mu", 0u}}, rho},
        {{{"EvolutionStrategy.rho", 2u}}, mu},
        {{{"EvolutionStrategy.mu", 0u}}, mu},
        {{{"EvolutionStrategy.mu", 3u}, {"EvolutionStrategy.selection", std::string("best")}}, multiple},
        {{{"EvolutionStrategy.mu", 20u}}, multiple},
        {{{"EvolutionStrategy.selection", std::string("Plus")}}, selection},
        {{{"EvolutionStrategy.selection", std::string("comma")}, {"EvolutionStrategy.lambda", 1u}}, comma},
        {{{"EvolutionStrategy.selection", std::string("comma")}, {"EvolutionStrategy.mu", 2u},
          {"EvolutionStrategy.lambda", 2u}},
         comma},
        {{{"EvolutionStrategy.rho", 2u}, {"EvolutionStrategy.mu", 2u}}, ""},
        {{{"EvolutionStrategy.mu", 10u}, {"EvolutionStrategy.lambda", 0u}}, ""},
        {{{"EvolutionStrategy.selection", std::string("comma")}, {"EvolutionStrategy.mu", 5u},
          {"EvolutionStrategy.lambda", 6u}},
         ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.error);
        // Captured so an accepted setup can be shown to print nothing at all.
        test::CapturedStream out(std::cout);
        const Tags ten = test::numberedTags(10);
        if (c.error.empty()) {
            EXPECT_NO_THROW(test::tagSearch("EvolutionStrategy", ten, {}, c.settings, scripted({})));
            EXPECT_EQ(out.text(), "");
        } else {
            EXPECT_THROW(test::tagSearch("EvolutionStrategy", ten, {}, c.settings, scripted({})), InitError);
            EXPECT_EQ(out.text(), c.error + "\n");
        }
    }
}

// With the defaults every individual is a group of its own and makes four mutants. The
// originals are worth 1 and their mutants 0: plus keeps every original, comma none.
TEST(EvolutionStrategy, ReplacesEachParentByTheBestOfItsFourMutants)
{
    for (const std::string selection : {"plus", "comma"}) {
        SCOPED_TRACE(selection);
        const bool plus = selection == "plus";
        const Tags tags = test::numberedTags(10);
        std::map<std::string, double> values;
        for (const std::string& tag : tags)
            values[tag] = 1;
        // Real draws are fine here because the outcome does not depend on them: every mutant is
        // worth 0 against 1 for each original.
        const test::TagSearch search = test::tagSearch("EvolutionStrategy", tags, values,
                                                       {{"EvolutionStrategy.selection", selection}},
                                                       std::make_shared<SimpleRandomizer>(9));
        const std::vector<IndividualP> before = search.deme().individuals();

        search.runGeneration();

        // Four mutants per individual, scored group by group in deme order: 10 evaluations at
        // setup plus 40.
        Tags scored;
        for (const std::string& tag : tags)
            scored.insert(scored.end(), 4, "m(" + tag + ")");
        EXPECT_EQ(search.evaluator->scored, scored);
        EXPECT_EQ(search.evaluations(), 10u + 40u);
        for (std::uint32_t k = 0; k < 10; ++k) {
            // Plus keeps the very same original pointer, while comma puts a mutant in that slot;
            // either way each survivor's position matches its slot.
            EXPECT_EQ(search.deme()[k] == before[k], plus) << k;
            EXPECT_EQ(test::tagsOf(*search.deme()[k])[0], plus ? tags[k] : "m(" + tags[k] + ")");
            EXPECT_EQ(search.deme()[k]->position, k);
        }
    }
}

// Two groups of one parent, a (6) and b (2), three mutants each, valued in the order they
// are made. Mutation is unconditional: no draw decides it.
TEST(EvolutionStrategy, SelectsAmongParentAndOffspringOrAmongTheOffspringAlone)
{
    const struct {
        const char* selection;
        double first;
        double second;
    } cases[] = {{"plus", 8, 2}, {"comma", 8, 1.5}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.selection);
        // Eighteen zeros: each of the six offspring takes one parent pick int(0, 0) in a group of
        // one and two index(1) draws.
        const auto random = scripted(std::vector<std::int32_t>(18, 0));
        const test::TagSearch search = test::tagSearch(
            "EvolutionStrategy", {"a", "b"}, {{"a", 6}, {"b", 2}},
            {{"EvolutionStrategy.lambda", 3u}, {"EvolutionStrategy.selection", std::string(c.selection)}}, random);
        // Values go out in creation order: a's mutants get 3, 8 and 5, and b's get 1, 0 and 1.5.
        search.evaluator->sequence = {3, 8, 5, 1, 0, 1.5};

        search.runGeneration();

        Calls calls;
        for (int offspring = 0; offspring < 6; ++offspring)
            calls.insert(calls.end(), {"int(0, 0)", "index(1)", "index(1)"});
        EXPECT_EQ(random->calls, calls);
        EXPECT_EQ(search.tags(), (Tags{"m(a)", c.selection == std::string("plus") ? "b" : "m(b)"}));
        EXPECT_EQ(search.deme()[0]->fitness->value(), c.first);
        EXPECT_EQ(search.deme()[1]->fitness->value(), c.second);
        EXPECT_EQ(search.evaluations(), 2u + 6u);
    }
}

// Groups a, b and c, d of two parents; parent 2 is drawn again while it is parent 1.
TEST(EvolutionStrategy, CrossesTwoDifferentParentsOfTheGroupAndSortsTheBestFirst)
{
    // Group 0: the first offspring draws 0, 0 and redraws to 1 (a, b), then come 1, 0 (b, a) and
    // 0, 1 (a, b). Group 1: 1, 0 (d, c), then 0, 1 (c, d), then 1, 1 redrawn to 0 (d, c). Each
    // offspring follows its parent picks with two zeros for the index(1) draws.
    const auto random = scripted({0, 0, 1, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0,    // group 0
                                  1, 0, 0, 0, 0, 1, 0, 0, 1, 1, 0, 0, 0});  // group 1
    const test::TagSearch search = test::tagSearch(
        "EvolutionStrategy", {"a", "b", "c", "d"}, {{"a", 5}, {"b", 8}, {"c", 3}, {"d", 4}},
        {{"EvolutionStrategy.rho", 2u}, {"EvolutionStrategy.mu", 2u}, {"EvolutionStrategy.lambda", 3u}}, random);
    const std::vector<IndividualP> before = search.deme().individuals();
    // Children are valued 7, 1, 9 in group 0 and 2, 2.5, 1 in group 1.
    search.evaluator->sequence = {7, 1, 9, 2, 2.5, 1};

    search.runGeneration();

    const Calls redrawn{"int(0, 1)", "int(0, 1)", "int(0, 1)", "index(1)", "index(1)"};
    const Calls once{"int(0, 1)", "int(0, 1)", "index(1)", "index(1)"};
    Calls calls;
    for (const Calls* offspring : {&redrawn, &once, &once, &once, &once, &redrawn})
        calls.insert(calls.end(), offspring->begin(), offspring->end());
    EXPECT_EQ(random->calls, calls);
    EXPECT_TRUE(random->exhausted());
    EXPECT_EQ(search.evaluator->scored, (Tags{"x(a,b)", "x(b,a)", "x(a,b)", "x(d,c)", "x(c,d)", "x(d,c)"}));
    // Group 0: the third child (9), then b (8). Group 1: no child beats d (4) and c (3).
    EXPECT_EQ(search.tags(), (Tags{"x(a,b)", "b", "d", "c"}));
    EXPECT_EQ(search.deme()[0]->fitness->value(), 9);
    EXPECT_EQ(search.deme()[1], before[1]);
    // Survivors are sorted best first within their group, so d (4) comes before c (3) and the two
    // swap slots.
    EXPECT_EQ(search.deme()[2], before[3]);
    EXPECT_EQ(search.deme()[3], before[2]);
    for (std::uint32_t k = 0; k < 4; ++k)
        EXPECT_EQ(search.deme()[k]->position, k);
    EXPECT_EQ(search.evaluations(), 4u + 6u);
}

}  // namespace
}  // namespace evo
