#include "evo/population/Migration.h"

#include "evo/core/InitError.h"
#include "evo/core/SimpleRandomizer.h"
#include "evo/engine/State.h"
#include "evo/population/Deme.h"
#include "tests/support/CapturedStream.h"
#include "tests/support/LoggedTexts.h"
#include "tests/support/PopulationState.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <iostream>

namespace evo {
namespace {

// A built population of `demes` demes of `size`, deme d's individual k scored 10 d + k,
// and a migration operator initialised with the given settings, drawing from a source
// seeded with `seed` (a fresh seed for 0).
StateP migrationState(Migration& migration, std::uint32_t demes, std::uint32_t size, std::uint32_t frequency,
                      std::uint32_t number, std::uint32_t seed = 0)
{
    const StateP state = test::populationState(demes, size, 4, std::make_shared<SimpleRandomizer>(seed));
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
        std::vector<std::string> messages;
    } cases[] = {
        {"one deme, no frequency", 1, 0, {}},
        {"one deme with a frequency", 1, 5, {"Warning: migration operator not applicable with a single deme population!"}},
        {"two demes without a frequency", 2, 0,
         {"Warning: migration operator is not configured (migration will not occur between demes)."}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Migration migration;
        const StateP state = migrationState(migration, c.demes, 10, c.frequency, 1);
        test::CapturedStream out(std::cout);
        EXPECT_TRUE(migration.initialize(state));
        EXPECT_EQ(test::loggedTexts(state, 1), c.messages);
        const std::vector<IndividualP> before = (*state->population())[0]->individuals();
        state->context()->generation = 5;
        migration.apply(state);
        EXPECT_EQ((*state->population())[0]->individuals(), before);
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
