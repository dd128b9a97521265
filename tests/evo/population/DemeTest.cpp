/*
 * Checks a deme's life cycle. Build fills it with its nominal size of fresh, unevaluated
 * individuals numbered by position, with an empty hall of fame and no statistics records. Put
 * swaps the individual in one slot, and fromXml reads a hall of fame followed by the individuals
 * the deme already holds. Each test builds the deme first, since put and fromXml work on existing
 * slots.
 */
#include "evo/population/Deme.h"

#include "evo/engine/State.h"
#include "tests/support/PopulationState.h"

#include <gtest/gtest.h>

#include <pugixml.hpp>

namespace evo {
namespace {

using test::orderOf;
using Order = std::vector<std::int32_t>;

TEST(Deme, BuildsItsNominalSizeOfIndividualsAtTheirPositions)
{
    const StateP state = test::populationState(1, 1, 4);
    Deme deme;
    deme.nominalSize = 5;
    deme.build(state);

    ASSERT_EQ(deme.size(), 5u);
    for (std::uint32_t k = 0; k < 5; ++k) {
        SCOPED_TRACE(k);
        EXPECT_EQ(deme[k]->position, k);
        ASSERT_EQ(deme[k]->size(), 1u);
        EXPECT_EQ(orderOf(deme[k]).size(), 4u);
        EXPECT_EQ(deme[k]->fitness, nullptr);
    }
    EXPECT_TRUE(deme.hallOfFame()->isEmpty());
    EXPECT_EQ(deme.statistics()->recordCount(), 0u);

    // Building again discards the earlier individuals and follows the new nominal size, shrinking
    // five to two here.
    const IndividualP earlier = deme[0];
    deme.nominalSize = 2;
    deme.build(state);
    EXPECT_EQ(deme.size(), 2u) << "building again replaces the individuals";
    EXPECT_NE(deme[0], earlier);
}

TEST(Deme, PutPlacesTheIndividualAtItsPositionAndReleasesTheOldOne)
{
    const StateP state = test::populationState(1, 1, 4);
    Deme deme;
    deme.nominalSize = 3;
    deme.build(state);
    // A weak pointer lets the test see that the replaced individual is freed once the deme no
    // longer holds it.
    const std::weak_ptr<Individual> old = deme[1];
    const IndividualP neighbour = deme[2];
    const IndividualP newcomer = deme[0]->clone();

    EXPECT_TRUE(deme.put(1, newcomer));

    EXPECT_EQ(deme[1], newcomer);
    EXPECT_EQ(newcomer->position, 1u);
    EXPECT_TRUE(old.expired());
    EXPECT_EQ(deme[2], neighbour);
    EXPECT_EQ(deme[0]->position, 0u);
}

TEST(Deme, ReadsItsHallOfFameAndTheIndividualsItHolds)
{
    const StateP state = test::populationState(1, 1, 3);
    Deme deme;
    deme.nominalSize = 2;
    deme.build(state);
    pugi::xml_document document;
    ASSERT_TRUE(document.load_string("<Deme size=\"2\">"
                                     "<!-- written by hand -->"
                                     "<HallOfFame size=\"1\"><Individual size=\"1\" gen=\"7\">"
                                     "<FitnessMax value=\"12\"/><Permutation size=\"3\">0 2 1</Permutation>"
                                     "</Individual></HallOfFame>"
                                     "<Individual size=\"1\"><FitnessMax value=\"10\"/>"
                                     "<Permutation size=\"3\">2 1 0</Permutation></Individual>"
                                     "<Individual size=\"1\"><FitnessMax value=\"11\"/>"
                                     "<Permutation size=\"3\">1 0 2</Permutation></Individual>"
                                     "<Individual size=\"1\"><FitnessMax value=\"99\"/>"
                                     "<Permutation size=\"3\">0 1 2</Permutation></Individual>"
                                     "</Deme>",
                                     pugi::parse_default | pugi::parse_comments));

    // The comment node is skipped, and the hall entry's gen of 7 becomes its last change
    // generation. The third Individual element, with fitness 99, finds no slot in a deme of two.
    deme.fromXml(document.first_child());

    EXPECT_EQ(deme.hallOfFame()->lastChangeGeneration(), 7u);
    EXPECT_EQ(deme.hallOfFame()->best()[0]->fitness->value(), 12);
    ASSERT_EQ(deme.size(), 2u) << "an element beyond the individuals held is not read";
    EXPECT_EQ(deme[0]->fitness->value(), 10);
    EXPECT_EQ(orderOf(deme[0]), (Order{2, 1, 0}));
    EXPECT_EQ(deme[1]->fitness->value(), 11);
    EXPECT_EQ(orderOf(deme[1]), (Order{1, 0, 2}));
}

}  // namespace
}  // namespace evo
