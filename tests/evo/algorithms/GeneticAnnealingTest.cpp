/*
 * Tests the genetic annealing search on tag genotypes. Each individual has an acceptance threshold
 * below its value, first set by spreading the energy bank evenly over the deme. Each generation an
 * individual may be mutated, and every individual is evaluated, changed or not. A result at or
 * above its threshold is kept, and the energy it collects (value minus threshold) is added to a
 * total. That total is then cooled and split evenly into the dE_ step that moves the thresholds.
 * The tests cover the parameter refusals, threshold arithmetic over several generations, elitism,
 * and the bank line logged at level 4.
 */
#include "evo/algorithms/GeneticAnnealing.h"

#include "evo/core/InitError.h"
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
using Settings = std::vector<std::pair<std::string, ParamValue>>;

// The real draws decide which individuals mutate: in these scripts 0.1 mutates and 0.9 does not.
std::shared_ptr<ScriptedRandomizer> scripted(std::vector<std::int32_t> draws, std::vector<double> reals)
{
    return std::make_shared<ScriptedRandomizer>(std::move(draws), std::move(reals));
}

// The level-4 lines of the energy bank, in order.
Tags bankLines(const StateP& state)
{
    Tags lines;
    for (const std::string& text : test::loggedTexts(state)) {
        // rfind at position 0 is a prefix test, so only lines that start with the bank text are
        // kept.
        if (text.rfind("GeneticAnnealing: energy bank=", 0) == 0)
            lines.push_back(text);
    }
    return lines;
}

TEST(GeneticAnnealing, RefusesAnEmptyBankAndACoolingFactorOutsideZeroExcludedToOne)
{
    const std::string bank = "Error: GeneticAnnealing algorithm parameter 'energybank' must be greater than zero!\n";
    const std::string cooling = "Error: GeneticAnnealing algorithm parameter 'coolingfactor' must be in <0, 1]!\n";
    // The third row sets both parameters to 0 yet expects only the bank message, so the bank is
    // checked first and the checks stop there. A cooling factor of 1.0 and a bank of 0.001 are
    // both accepted.
    const struct {
        Settings settings;
        std::string error;
    } cases[] = {
        {{{"GeneticAnnealing.energybank", 0.0}}, bank},
        {{{"GeneticAnnealing.energybank", -5.0}}, bank},
        {{{"GeneticAnnealing.energybank", 0.0}, {"GeneticAnnealing.coolingfactor", 0.0}}, bank},
        {{{"GeneticAnnealing.coolingfactor", 0.0}}, cooling},
        {{{"GeneticAnnealing.coolingfactor", -0.2}}, cooling},
        {{{"GeneticAnnealing.coolingfactor", 1.5}}, cooling},
        {{{"GeneticAnnealing.coolingfactor", 1.0}, {"GeneticAnnealing.energybank", 0.001}}, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.error);
        test::CapturedStream out(std::cout);
        if (c.error.empty()) {
            EXPECT_NO_THROW(test::tagSearch("GeneticAnnealing", {"a"}, {}, c.settings, scripted({}, {})));
        } else {
            EXPECT_THROW(test::tagSearch("GeneticAnnealing", {"a"}, {}, c.settings, scripted({}, {})), InitError);
        }
        // Also checked on success: an accepted setup must print nothing.
        EXPECT_EQ(out.text(), c.error);
    }
}

// Thresholds 8, 18, 28, 38 from a bank of 8 on values 10, 20, 30, 40: FitnessMax counts
// higher values as better, so a threshold lies below its individual's value.
TEST(GeneticAnnealing, AcceptsMutantsUpToTheirThresholdAndSpreadsTheCooledBank)
{
    // Generation 1 reals 0.9, 0.1, 0.1, 0.9 mutate b and c; generation 2 reals 0.9, 0.9, 0.9, 0.1
    // mutate only d. Each mutation takes two index(1) draws, hence six zeros.
    const auto random = scripted({0, 0, 0, 0, 0, 0}, {0.9, 0.1, 0.1, 0.9, 0.9, 0.9, 0.9, 0.1});
    const test::TagSearch search = test::tagSearch(
        "GeneticAnnealing", {"a", "b", "c", "d"},
        {{"a", 10}, {"b", 20}, {"c", 30}, {"d", 40}, {"m(b)", 18}, {"m(c)", 27}, {"m(d)", 39}},
        {{"GeneticAnnealing.energybank", 8.0}, {"GeneticAnnealing.coolingfactor", 0.5}}, random);
    // Level 4 is what makes the bank line appear in the log that bankLines reads.
    test::logAtLevel(search.state, 4);
    const std::vector<IndividualP> before = search.deme().individuals();
    test::CapturedStream out(std::cout);

    // a: unchanged 10 against 8 gives 2; m(b): 18 against 18 gives nothing; m(c): 27 against
    // 28 is refused; d: unchanged 40 against 38 gives 2.
    search.runGeneration();

    EXPECT_EQ(search.tags(), (Tags{"a", "m(b)", "c", "d"}));
    EXPECT_EQ(search.deme()[2], before[2]);
    EXPECT_NE(search.deme()[0], before[0]) << "an accepted mutant is a new individual";
    // The unchanged a and d are evaluated too, so each generation costs four evaluations: 4 at
    // setup plus 8.
    EXPECT_EQ(search.evaluator->scored, (Tags{"a", "m(b)", "m(c)", "d"}));

    // Thresholds now 9.5, 17.5, 27.5, 39.5: 0.5 + 0.5 + 2.5 from a, m(b), c; m(d) refused.
    search.runGeneration();

    EXPECT_EQ(random->calls, (Calls{"real", "real", "index(1)", "index(1)", "real", "index(1)", "index(1)", "real",
                                    "real", "real", "real", "real", "index(1)", "index(1)"}));
    EXPECT_TRUE(random->exhausted());
    EXPECT_EQ(search.tags(), (Tags{"a", "m(b)", "c", "d"}));
    EXPECT_EQ(search.evaluations(), 4u + 8u);
    // The logged bank is the energy collected that generation, and dE_ is that energy cooled and
    // spread: 4 × 0.5 / 4 = 0.5, then 3.5 × 0.5 / 4 = 0.4375.
    EXPECT_EQ(bankLines(search.state), (Tags{"GeneticAnnealing: energy bank=4, dE_=0.5",
                                             "GeneticAnnealing: energy bank=3.5, dE_=0.4375"}));
}

// Energy bank 200 on 100 individuals of value 50: every threshold starts at 48.
TEST(GeneticAnnealing, SpreadsTheStartingBankEvenlyOverTheThresholds)
{
    std::vector<double> reals{0.1, 0.1};  // mutates the first two
    reals.insert(reals.end(), 98, 0.9);
    const auto random = scripted({0, 0, 0, 0}, reals);
    const Tags tags = test::numberedTags(100);
    // m(i0) sits exactly on the threshold 48, and m(i1) falls just below it.
    std::map<std::string, double> values{{"m(i0)", 48}, {"m(i1)", 47.999}};
    for (const std::string& tag : tags)
        values[tag] = 50;
    const test::TagSearch search = test::tagSearch("GeneticAnnealing", tags, values, {}, random);
    test::logAtLevel(search.state, 4);
    test::CapturedStream out(std::cout);

    search.runGeneration();

    EXPECT_TRUE(random->exhausted());
    const Tags after = search.tags();
    EXPECT_EQ(after[0], "m(i0)") << "the value of its threshold is accepted";
    EXPECT_EQ(after[1], "i1") << "worse than its threshold is refused";
    EXPECT_EQ(search.evaluations(), 100u + 100u);
    // 98 unchanged mutants give 2 each; the cooled bank is 196 * 0.7 / 100 per threshold.
    EXPECT_EQ(bankLines(search.state), (Tags{"GeneticAnnealing: energy bank=196, dE_=1.372"}));
}

TEST(GeneticAnnealing, LeavesTheBestAloneWithElitism)
{
    // Only three reals are scripted, so the best individual d in slot 2 is neither drawn for nor
    // evaluated under elitism 1.
    const auto random = scripted({}, {0.9, 0.9, 0.9});
    const test::TagSearch search =
        test::tagSearch("GeneticAnnealing", {"a", "b", "d", "c"}, {{"a", 10}, {"b", 20}, {"c", 30}, {"d", 40}},
                        {{"GeneticAnnealing.elitism", 1u}}, random);
    const IndividualP best = search.deme()[2];

    search.runGeneration();

    EXPECT_EQ(random->calls, (Calls{"real", "real", "real"}));
    EXPECT_EQ(search.evaluator->scored, (Tags{"a", "b", "c"}));
    EXPECT_EQ(search.deme()[2], best);
    EXPECT_EQ(search.evaluations(), 4u + 3u);
}

// One individual of value 10 and a threshold of 6; a cooling factor of 1 returns all
// collected energy.
TEST(GeneticAnnealing, KeepsTheThresholdsWhenNoMutantIsAccepted)
{
    // Real 0.1 mutates a in generation 1, which takes two index zeros; 0.9 leaves a alone in the
    // next two generations.
    const auto random = scripted({0, 0}, {0.1, 0.9, 0.9});
    const test::TagSearch search = test::tagSearch(
        "GeneticAnnealing", {"a"}, {{"a", 10}, {"m(a)", 5}},
        {{"GeneticAnnealing.energybank", 4.0}, {"GeneticAnnealing.coolingfactor", 1.0}}, random);
    test::logAtLevel(search.state, 4);
    test::CapturedStream out(std::cout);

    search.runGeneration();  // m(a) at 5 is refused
    search.runGeneration();  // a at 10 gives 4, all returned: the threshold is 6 again
    search.runGeneration();  // a at 10 gives 4 again

    EXPECT_TRUE(random->exhausted());
    EXPECT_EQ(search.tags(), (Tags{"a"}));
    // A refused mutant collects nothing, so the first line shows bank 0 and dE_ 0.
    EXPECT_EQ(bankLines(search.state), (Tags{"GeneticAnnealing: energy bank=0, dE_=0",
                                             "GeneticAnnealing: energy bank=4, dE_=4",
                                             "GeneticAnnealing: energy bank=4, dE_=4"}));
}

}  // namespace
}  // namespace evo
