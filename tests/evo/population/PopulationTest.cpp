/*
 * Tests that a population declares its registry parameters, builds demes of the configured size,
 * refuses empty configurations, rebuilds from scratch, refreshes per-deme and pooled statistics
 * and halls of fame, writes and reads itself as XML, and lets its state be released. Each test
 * gets a state from test::populationState and calls build before anything reads a deme.
 * Individuals are scored with test::score before refreshStatistics, so the halls and statistics
 * have fitness values to work on. Console output from refreshing is captured with CapturedStream,
 * and the logged texts are read back from the state's logger to check the reports.
 */
#include "evo/population/Population.h"

#include "evo/core/InitError.h"
#include "evo/core/XmlText.h"
#include "evo/engine/State.h"
#include "tests/support/CapturedStream.h"
#include "tests/support/LoggedTexts.h"
#include "tests/support/PopulationState.h"

#include <gtest/gtest.h>

#include <pugixml.hpp>

#include <iostream>
#include <string>

namespace evo {
namespace {

using test::loggedTexts;

using test::orderOf;
using test::score;
using Order = std::vector<std::int32_t>;

// Writes the population into the first element of a fresh document and returns that element's
// text. A population that has read XML back can then be compared with the text it was read from.
std::string written(const Population& population)
{
    pugi::xml_document document;
    population.toXml(document.append_child(pugi::node_element));
    return xmlText(document.first_child());
}

TEST(Population, DeclaresItsParametersAndTheStatisticsFile)
{
    // A bare state with no population size set is enough, because only the declared defaults are
    // checked.
    const StateP state = std::make_shared<State>();
    state->population()->declareParameters(state);
    pugi::xml_document document;
    state->registry()->dumpAll(document.append_child(pugi::node_element));

    struct Case {
        const char* key;
        const char* value;
        const char* description;
    };
    // Each entry gives a key, the default text and the description as the registry dumps them. The
    // statistics file is declared here with an empty default and an empty description.
    const std::vector<Case> cases{
        {"population.size", "100", "number of individuals (default: 100)"},
        {"population.demes", "1", "number of demes (default: 1)"},
        {"stats.file", "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        const pugi::xml_node entry = document.first_child().find_child_by_attribute("Entry", "key", c.key);
        ASSERT_TRUE(entry);
        EXPECT_STREQ(entry.text().get(), c.value);
        EXPECT_STREQ(entry.attribute("desc").value(), c.description);
        // Declaring a parameter only sets its default, so no key counts as overridden.
        EXPECT_FALSE(state->registry()->isOverridden(c.key));
    }
    // The statistics file is declared as a text parameter and the population size as an unsigned
    // integer.
    EXPECT_EQ(state->registry()->kindOf("stats.file"), ParamKind::Text);
    EXPECT_EQ(state->registry()->kindOf("population.size"), ParamKind::UnsignedInt);
}

TEST(Population, BuildsEveryDemeWithTheConfiguredSize)
{
    const StateP state = test::populationState(2, 30);
    const PopulationP population = state->population();

    EXPECT_TRUE(population->build(state));

    ASSERT_EQ(population->size(), 2u);
    for (const DemeP& deme : *population) {
        EXPECT_EQ(deme->nominalSize, 30u);
        ASSERT_EQ(deme->size(), 30u);
        for (std::uint32_t k = 0; k < 30; ++k)
            EXPECT_EQ((*deme)[k]->position, k);
        // Each deme gets its own hall of fame and statistics. They are distinct from the
        // population's and from each other's, so refreshing can pool them without aliasing.
        EXPECT_NE(deme->hallOfFame(), population->hallOfFame());
        EXPECT_NE(deme->statistics(), population->statistics());
    }
    EXPECT_NE((*population)[0]->hallOfFame(), (*population)[1]->hallOfFame());
    EXPECT_NE((*population)[0]->statistics(), (*population)[1]->statistics());
    // The state's hall of fame is the population's own, not a copy.
    EXPECT_EQ(state->hallOfFame(), population->hallOfFame());
}

TEST(Population, RefusesAPopulationWithoutIndividuals)
{
    struct Case {
        std::uint32_t demes, size;
        const char* error;
    };
    const std::vector<Case> cases{
        {1, 0, "Error: 'population.size' must be > 0!"},
        {0, 10, "Error: 'population.demes' must be > 0!"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.error);
        const StateP state = test::populationState(c.demes, c.size);
        const test::CapturedStream out(std::cout);

        // A zero size or a zero deme count makes build throw InitError.
        try {
            state->population()->build(state);
            FAIL() << "build succeeded";
        } catch (const InitError& error) {
            // The exception text is empty, and the reason is carried only by the single pending
            // level-1 log entry checked below.
            EXPECT_STREQ(error.what(), "");
        }
        const std::vector<Logger::Log>& logged = state->logger()->pendingMessages();
        ASSERT_EQ(logged.size(), 1u);
        EXPECT_EQ(logged[0].level, 1);
        EXPECT_EQ(logged[0].text, c.error);
    }
}

TEST(Population, BuildingAgainDiscardsDemesHallsAndStatistics)
{
    const StateP state = test::populationState(2, 3);
    const PopulationP population = state->population();
    population->build(state);
    for (const DemeP& deme : *population)
        score(*deme, {1, 2, 3});
    const test::CapturedStream out(std::cout);
    population->refreshStatistics();
    const DemeP oldDeme = (*population)[0];

    // The rebuild reads the registry again, so the new permutation size, deme count and deme size
    // all take effect. An order of 6 in the first new individual shows this.
    state->registry()->modify("Permutation.size", std::uint32_t{6});
    state->registry()->modify("population.demes", std::uint32_t{1});
    state->registry()->modify("population.size", std::uint32_t{5});
    population->build(state);

    ASSERT_EQ(population->size(), 1u);
    EXPECT_NE((*population)[0], oldDeme);
    EXPECT_EQ((*population)[0]->size(), 5u);
    EXPECT_EQ(orderOf((*(*population)[0])[0]).size(), 6u);
    // Rebuilding replaces the hall of fame and the statistics: the hall filled by the earlier
    // refresh is empty, and no records remain.
    EXPECT_TRUE(population->hallOfFame()->isEmpty());
    EXPECT_EQ(population->statistics()->recordCount(), 0u);
    // The state is pointed at the new population's hall of fame.
    EXPECT_EQ(state->hallOfFame(), population->hallOfFame());
}

TEST(Population, RefreshesOneDemeWithoutAPopulationReport)
{
    const StateP state = test::populationState(1, 3);
    test::logAtLevel(state, 4);
    const PopulationP population = state->population();
    population->build(state);
    const Deme& deme = *(*population)[0];
    score(deme, {2, 9, 4});
    deme.statistics()->countEvaluations(3);
    const test::CapturedStream out(std::cout);

    // With a single deme at log level 4, the heading is logged, then the deme's report, and no
    // separate pooled report. Worked numbers: values 2, 9 and 4 give an average of 5, and the
    // squared deviations 9, 16 and 1 sum to 26. Dividing by n − 1 = 2 gives 13, whose square root
    // is 3.60555.
    population->refreshStatistics();

    EXPECT_EQ(loggedTexts(state), (std::vector<std::string>{
                                      "Population: updating HoF and statistics of all demes",
                                      "Deme: 0",
                                      "Evaluations: 3\nStats: fitness\n\tmax: 9\n\tmin: 2\n\tavg: 5\n\tstdev: 3.60555\n",
                                  }));
    // With one deme, the population's record equals that deme's record, and the evaluation count
    // passes through unchanged.
    EXPECT_EQ(population->statistics()->snapshot(), deme.statistics()->snapshot());
    EXPECT_EQ(population->statistics()->evaluations(), 3u);
    EXPECT_EQ(population->hallOfFame()->best()[0]->fitness->value(), 9);
    EXPECT_EQ(deme.hallOfFame()->best()[0]->fitness->value(), 9);
}

TEST(Population, RefreshesSeveralDemesAndPoolsTheirRecords)
{
    const StateP state = test::populationState(2, 2);
    test::logAtLevel(state, 3);
    const PopulationP population = state->population();
    population->build(state);
    const Deme& first = *(*population)[0];
    const Deme& second = *(*population)[1];
    score(first, {1, 1});
    score(second, {3, 3});
    first.statistics()->countEvaluations(4);
    const test::CapturedStream out(std::cout);

    // At log level 3 the heading seen at level 4 is not logged. Each deme's report follows its
    // number, and the pooled report comes last under "Population:".
    population->refreshStatistics();

    const std::string firstReport = "Evaluations: 4\nStats: fitness\n\tmax: 1\n\tmin: 1\n\tavg: 1\n\tstdev: 0\n";
    const std::string secondReport = "Evaluations: 0\nStats: fitness\n\tmax: 3\n\tmin: 3\n\tavg: 3\n\tstdev: 0\n";
    // The pooled record sums the evaluations, 4 + 0 = 4. Its max and min are taken across both
    // demes, and its average of 1, 1, 3 and 3 is 2.
    const std::string pooledReport = "Evaluations: 4\nStats: fitness\n\tmax: 3\n\tmin: 1\n\tavg: 2\n\tstdev: 1\n";
    EXPECT_EQ(loggedTexts(state), (std::vector<std::string>{"Deme: 0", firstReport, "Deme: 1", secondReport,
                                                             "Population:", pooledReport}));
    EXPECT_EQ(population->statistics()->snapshot()[4], 4) << "the population record counts every deme";
    EXPECT_EQ(population->statistics()->evaluations(), 4u);
    EXPECT_EQ(first.hallOfFame()->best()[0]->fitness->value(), 1);
    EXPECT_EQ(second.hallOfFame()->best()[0]->fitness->value(), 3);
    EXPECT_EQ(population->hallOfFame()->best()[0]->fitness->value(), 3);
}

TEST(Population, KeepsTheEarlierDemesBestOnATie)
{
    const StateP state = test::populationState(2, 2, 3);
    const PopulationP population = state->population();
    population->build(state);
    const Deme& first = *(*population)[0];
    const Deme& second = *(*population)[1];
    score(first, {5, 2});
    score(second, {1, 5});
    // Both demes' bests score 5, so they are told apart by their orders alone.
    orderOf(first[0]) = {0, 1, 2};
    orderOf(second[1]) = {2, 1, 0};
    const test::CapturedStream out(std::cout);

    population->refreshStatistics();

    EXPECT_EQ(orderOf(population->hallOfFame()->best()[0]), (Order{0, 1, 2}))
        << "the pool is offered once per deme, so deme 1's equal best arrives too late";
}

TEST(Population, WritesAndReadsItselfWithItsHallsOfFame)
{
    const StateP state = test::populationState(2, 3);
    const PopulationP population = state->population();
    population->build(state);
    score(*(*population)[0], {10, 20, 30});
    score(*(*population)[1], {15, 25, 35});
    const test::CapturedStream out(std::cout);
    // At generation 4 the first refresh fills both demes' halls and the population's hall with the
    // bests 30 and 35.
    state->context()->generation = 4;
    population->refreshStatistics();
    state->context()->generation = 9;
    (*(*population)[1])[0]->fitness = test::fitnessOf(40.5);
    population->refreshStatistics();

    pugi::xml_document document;
    population->toXml(document.append_child(pugi::node_element));
    const pugi::xml_node root = document.first_child();
    EXPECT_STREQ(root.name(), "Population");
    // The first child of the root is the population's hall of fame, and the Deme elements follow
    // it.
    EXPECT_STREQ(root.attribute("size").value(), "2") << "the number of demes, not their size";
    const pugi::xml_node fame = root.first_child();
    EXPECT_STREQ(fame.name(), "HallOfFame");
    EXPECT_STREQ(fame.attribute("size").value(), "1");
    const pugi::xml_node best = fame.first_child();
    EXPECT_STREQ(best.first_attribute().name(), "size");
    EXPECT_STREQ(best.first_attribute().next_attribute().name(), "gen");
    EXPECT_STREQ(best.attribute("gen").value(), "9");
    for (const pugi::xml_node deme : root.children("Deme")) {
        EXPECT_STREQ(deme.attribute("size").value(), "3");
        EXPECT_STREQ(deme.first_child().name(), "HallOfFame");
        EXPECT_EQ(std::distance(deme.children("Individual").begin(), deme.children("Individual").end()), 3);
        EXPECT_FALSE(deme.child("Individual").attribute("gen")) << "only stored copies carry a generation";
    }
    EXPECT_EQ(std::distance(root.children("Deme").begin(), root.children("Deme").end()), 2);

    // The reader is built with the same shape before fromXml, which fills the demes already there.
    const StateP other = test::populationState(2, 3);
    const PopulationP reader = other->population();
    reader->build(other);
    reader->fromXml(root);

    // Writing the reader again must reproduce the text it read, including each hall's last change
    // generation.
    EXPECT_EQ(written(*reader), xmlText(root));
    EXPECT_EQ(reader->hallOfFame()->lastChangeGeneration(), 9u);
    EXPECT_EQ((*reader)[0]->hallOfFame()->lastChangeGeneration(), 4u);
    EXPECT_EQ((*reader)[1]->hallOfFame()->lastChangeGeneration(), 9u);
}

TEST(Population, IsReleasedWithItsState)
{
    StateP state = test::populationState(2, 3);
    state->population()->build(state);
    for (const DemeP& deme : *state->population())
        score(*deme, {1, 2, 3});
    const test::CapturedStream out(std::cout);
    // Refreshing first fills the halls and statistics, so this test covers what they hold as well
    // as the bare demes.
    state->population()->refreshStatistics();

    const std::weak_ptr<State> watcher = state;
    state.reset();
    EXPECT_TRUE(watcher.expired()) << "the population and what it holds may not keep the state alive";
}

}  // namespace
}  // namespace evo
