#include "evo/population/Migration.h"

#include "evo/core/Communicator.h"
#include "evo/core/InitError.h"
#include "evo/core/SimpleRandomizer.h"
#include "evo/engine/State.h"
#include "evo/population/Deme.h"
#include "evo/population/PackedIndividuals.h"
#include "tests/support/CapturedStream.h"
#include "tests/support/LoggedTexts.h"
#include "tests/support/PopulationState.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <iostream>

namespace evo {
namespace {

// Island 0 of two, whose neighbour on both sides is a script: what it sends around the ring
// is kept, and what arrives is the text given.
class NeighbourScript : public Communicator {
public:
    std::uint32_t size() const override { return 2; }

    std::string passAround(const std::string& outgoing) override
    {
        sent.push_back(outgoing);
        return arriving;
    }

    std::string arriving;
    std::vector<std::string> sent;
};

// A built population of `demes` demes of `size`, deme d's individual k scored 10 d + k,
// and a migration operator initialised with the given settings, drawing from a source
// seeded with `seed` (a fresh seed for 0); one island of two when `islands` is given.
StateP migrationState(Migration& migration, std::uint32_t demes, std::uint32_t size, std::uint32_t frequency,
                      std::uint32_t number, std::uint32_t seed = 0, CommunicatorP islands = nullptr)
{
    const StateP state = test::populationState(demes, size, 4, std::make_shared<SimpleRandomizer>(seed));
    if (islands)
        state->setCommunicator(std::move(islands));
    migration.declareParameters(state);
    state->registry()->modify("migration.freq", frequency);
    state->registry()->modify("migration.number", number);
    state->population()->build(state);
    for (std::uint32_t d = 0; d < demes; ++d) {
        std::vector<double> values;
        for (std::uint32_t k = 0; k < size; ++k)
            values.push_back(10.0 * d + k);
        test::score(*(*state->population())[d], values);
    }
    return state;
}

TEST(Migration, WarnsAndStaysOffWhereItCannotWork)
{
    const struct {
        const char* name;
        std::uint32_t demes;
        std::uint32_t frequency;
        bool islands;
        std::vector<std::string> messages;
    } cases[] = {
        {"one deme, no frequency", 1, 0, false, {}},
        {"one deme with a frequency", 1, 5, false,
         {"Warning: migration operator not applicable with a single deme population!"}},
        {"two demes without a frequency", 2, 0, false,
         {"Warning: migration operator is not configured (migration will not occur between demes)."}},
        {"one deme on each of two islands without a frequency", 1, 0, true,
         {"Warning: migration operator is not configured (migration will not occur between demes)."}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Migration migration;
        const auto neighbour = std::make_shared<NeighbourScript>();
        const StateP state = migrationState(migration, c.demes, 10, c.frequency, 1, 0,
                                            c.islands ? neighbour : nullptr);
        test::CapturedStream out(std::cout);
        EXPECT_TRUE(migration.initialize(state));
        EXPECT_EQ(test::loggedTexts(state, 1), c.messages);
        const std::vector<IndividualP> before = (*state->population())[0]->individuals();
        state->context()->generation = 5;
        migration.apply(state);
        EXPECT_EQ((*state->population())[0]->individuals(), before);
        EXPECT_TRUE(neighbour->sent.empty());
    }
}

TEST(Migration, RefusesToSendAsManyAsADemeHolds)
{
    Migration migration;
    const StateP state = migrationState(migration, 2, 10, 5, 10);
    test::CapturedStream out(std::cout);
    EXPECT_THROW(migration.initialize(state), InitError);
    EXPECT_EQ(test::loggedTexts(state, 1), std::vector<std::string>{"Error: number of emmigrants greater than deme size!"});
}

// Deme 0 holds 0 to 9, deme 1 holds 10 to 19: each receives a copy of the other's best and
// of one random individual, every frequency-th generation, and keeps its own best.
TEST(Migration, ExchangesCopiesAroundTheRingAndSparesEachDemesBest)
{
    for (std::uint32_t seed = 1; seed <= 40; ++seed) {
        SCOPED_TRACE(seed);
        Migration migration;
        const StateP state = migrationState(migration, 2, 10, 5, 2, seed);
        ASSERT_TRUE(migration.initialize(state));
        const Population& population = *state->population();
        const IndividualP best0 = population[0]->individuals()[9];
        const IndividualP best1 = population[1]->individuals()[9];

        state->context()->generation = 4;
        const std::vector<IndividualP> before = population[0]->individuals();
        migration.apply(state);
        EXPECT_EQ(population[0]->individuals(), before);

        state->context()->generation = 5;
        migration.apply(state);
        const auto holds = [](const Deme& deme, const IndividualP& individual) {
            return std::find(deme.begin(), deme.end(), individual) != deme.end();
        };
        const auto holdsValue = [](const Deme& deme, double value) {
            return std::any_of(deme.begin(), deme.end(),
                               [&](const IndividualP& individual) { return individual->fitness->value() == value; });
        };
        EXPECT_TRUE(holds(*population[0], best0));
        EXPECT_TRUE(holds(*population[1], best1));
        EXPECT_TRUE(holdsValue(*population[0], 19.0));
        EXPECT_TRUE(holdsValue(*population[1], 9.0));
        EXPECT_FALSE(holds(*population[0], best1)) << "a copy arrives, not the individual itself";
        for (const DemeP& deme : population) {
            for (std::size_t k = 0; k < deme->size(); ++k)
                EXPECT_EQ((*deme)[k]->position, k);
        }
    }
}

// One deme of 0 to 9 on island 0 of two: it sends copies of its best and of one drawn at
// random to the next island, takes the previous island's two in place of two of its own,
// never its best, and does so only every frequency-th generation.
TEST(Migration, ExchangesWithTheNeighbouringIslands)
{
    for (std::uint32_t seed = 1; seed <= 40; ++seed) {
        SCOPED_TRACE(seed);
        Migration migration;
        const auto neighbour = std::make_shared<NeighbourScript>();
        const StateP state = migrationState(migration, 1, 10, 5, 2, seed, neighbour);
        {
            test::CapturedStream out(std::cout);
            ASSERT_TRUE(migration.initialize(state));
        }
        EXPECT_TRUE(test::loggedTexts(state, 1).empty()) << "a single deme on each of two islands migrates";
        const Deme& deme = *(*state->population())[0];
        const IndividualP best = deme[9];
        const std::vector<IndividualP> strangers{test::scoredIndividual(19.5, {3, 2, 1, 0}),
                                                 test::scoredIndividual(12.25, {1, 0, 3, 2})};
        neighbour->arriving = packIndividuals(strangers);

        state->context()->generation = 4;
        migration.apply(state);
        EXPECT_TRUE(neighbour->sent.empty());

        state->context()->generation = 5;
        migration.apply(state);
        ASSERT_EQ(neighbour->sent.size(), 1u);
        const std::vector<IndividualP> emigrants = unpackIndividuals(neighbour->sent[0], state);
        ASSERT_EQ(emigrants.size(), 2u);
        EXPECT_EQ(emigrants[0]->fitness->value(), 9.0);
        EXPECT_TRUE(emigrants[0]->sameGenotypes(*best));
        EXPECT_LT(emigrants[1]->fitness->value(), 10.0);

        EXPECT_NE(std::find(deme.begin(), deme.end(), best), deme.end()) << "its own best stays";
        // NOTE: arrivals are placed from the last, so the first one sent always stays; the
        // other may have made room for it.
        EXPECT_TRUE(std::any_of(deme.begin(), deme.end(), [&](const IndividualP& individual) {
            return individual->fitness->value() == 19.5 && individual->sameGenotypes(*strangers[0]);
        }));
        for (std::size_t k = 0; k < deme.size(); ++k)
            EXPECT_EQ(deme[k]->position, k);
    }
}

// With two demes on an island, deme 0 takes the previous island's emigrants, deme 1 deme
// 0's, and deme 1's go on to the next island.
TEST(Migration, RunsTheRingThroughTheDemesOfEveryIsland)
{
    Migration migration;
    const auto neighbour = std::make_shared<NeighbourScript>();
    const StateP state = migrationState(migration, 2, 5, 1, 1, 7, neighbour);
    ASSERT_TRUE(migration.initialize(state));
    neighbour->arriving = packIndividuals({test::scoredIndividual(77.0, {0, 1, 2, 3})});
    state->context()->generation = 1;
    migration.apply(state);

    const Population& population = *state->population();
    const auto holdsValue = [](const Deme& deme, double value) {
        return std::any_of(deme.begin(), deme.end(),
                           [&](const IndividualP& individual) { return individual->fitness->value() == value; });
    };
    EXPECT_TRUE(holdsValue(*population[0], 77.0));
    EXPECT_FALSE(holdsValue(*population[1], 77.0));
    EXPECT_TRUE(holdsValue(*population[1], 4.0)) << "deme 0's best";
    ASSERT_EQ(neighbour->sent.size(), 1u);
    const std::vector<IndividualP> emigrants = unpackIndividuals(neighbour->sent[0], state);
    ASSERT_EQ(emigrants.size(), 1u);
    EXPECT_EQ(emigrants[0]->fitness->value(), 14.0) << "deme 1's best leaves the island";
}

TEST(Migration, SendsTheBestEvenWhenTheNumberIsZero)
{
    Migration migration;
    const StateP state = migrationState(migration, 2, 3, 1, 0);
    ASSERT_TRUE(migration.initialize(state));
    state->context()->generation = 1;
    migration.apply(state);
    const Deme& deme = *(*state->population())[0];
    EXPECT_TRUE(std::any_of(deme.begin(), deme.end(),
                            [](const IndividualP& individual) { return individual->fitness->value() == 12.0; }));
}

TEST(Migration, LeavesADemeOfOneIndividualAsItIs)
{
    Migration migration;
    const StateP state = migrationState(migration, 2, 1, 1, 0);
    ASSERT_TRUE(migration.initialize(state));
    const IndividualP only = (*(*state->population())[0])[0];
    state->context()->generation = 1;
    migration.apply(state);
    EXPECT_EQ((*(*state->population())[0])[0], only);
}

}  // namespace
}  // namespace evo
