/*
 * Checks a hall of fame that holds one entry by default. Offer compares the best individual
 * offered against each entry, stores a clone when it is strictly better, and records the context's
 * current generation. toXml, fromXml and initialize write, restore and clear those entries and
 * generations. The Hall fixture ties a hall to a permutation state so tests can set the generation
 * that offer reads, and the last test shows apply offering each deme of a population in turn.
 */
#include "evo/population/HallOfFame.h"

#include "evo/core/XmlText.h"
#include "evo/engine/State.h"
#include "tests/support/PopulationState.h"

#include <gtest/gtest.h>

#include <pugixml.hpp>

namespace evo {
namespace {

using test::orderOf;
using test::scoredIndividual;
using Order = std::vector<std::int32_t>;

// A hall of fame linked to a state with permutations of 3 positions.
struct Hall {
    StateP state = test::populationState(1, 1, 3);
    // Each fixture gets a fresh hall, which the constructor initializes against the state before
    // any offer.
    HallOfFameP hall = std::make_shared<HallOfFame>();

    Hall() { hall->initialize(state); }

    // Offer reads this generation to stamp a change, so it is set before offering.
    void atGeneration(std::uint32_t generation) { state->context()->generation = generation; }

    // An empty slot holds null.
    IndividualP entry(std::size_t slot = 0) const { return hall->best()[slot]; }
};

TEST(HallOfFame, StartsEmptyWithOneEntry)
{
    Hall fame;
    EXPECT_TRUE(fame.hall->isEmpty());
    EXPECT_EQ(fame.hall->capacity(), 1u);
    ASSERT_EQ(fame.hall->best().size(), 1u);
    EXPECT_EQ(fame.entry(), nullptr);
}

TEST(HallOfFame, TakesTheLastOfEqualBestIntoAnEmptyHall)
{
    Hall fame;
    fame.atGeneration(2);
    const std::vector<IndividualP> offered{
        scoredIndividual(7, {0, 1, 2}),
        scoredIndividual(9, {1, 0, 2}),
        scoredIndividual(9, {2, 1, 0}),
        scoredIndividual(3, {0, 2, 1}),
    };

    // With equal fitness 9, the later individual is taken, so the best of an offer is the last of
    // its equals.
    fame.hall->offer(offered);

    EXPECT_FALSE(fame.hall->isEmpty());
    ASSERT_NE(fame.entry(), nullptr);
    EXPECT_EQ(fame.entry()->fitness->value(), 9);
    EXPECT_EQ(orderOf(fame.entry()), (Order{2, 1, 0}));
    EXPECT_EQ(fame.hall->lastChangeGeneration(), 2u);
}

TEST(HallOfFame, ChangesOnlyForAStrictlyBetterIndividual)
{
    Hall fame;
    fame.atGeneration(1);
    fame.hall->offer({scoredIndividual(50, {0, 1, 2})});

    fame.atGeneration(3);
    fame.hall->offer({scoredIndividual(50, {2, 1, 0})});
    fame.hall->offer({scoredIndividual(49, {1, 0, 2})});
    EXPECT_EQ(orderOf(fame.entry()), (Order{0, 1, 2})) << "equal or worse fitness keeps the entry";
    EXPECT_EQ(fame.hall->lastChangeGeneration(), 1u);

    fame.atGeneration(6);
    // Only the best of the offer, 51, is compared, so the 40 beside it has no effect.
    fame.hall->offer({scoredIndividual(40, {0, 2, 1}), scoredIndividual(51, {1, 2, 0})});
    EXPECT_EQ(orderOf(fame.entry()), (Order{1, 2, 0}));
    EXPECT_EQ(fame.entry()->fitness->value(), 51);
    EXPECT_EQ(fame.hall->lastChangeGeneration(), 6u);
}

TEST(HallOfFame, StoresACloneIndependentOfTheOfferedIndividual)
{
    Hall fame;
    const IndividualP offered = scoredIndividual(60, {0, 1, 2});
    fame.hall->offer({offered});

    // Changing the offered individual afterwards must leave the stored copy at 60 and 0 1 2.
    offered->fitness->assign(99);
    orderOf(offered) = {2, 1, 0};

    EXPECT_NE(fame.entry(), offered);
    EXPECT_EQ(fame.entry()->fitness->value(), 60);
    EXPECT_EQ(orderOf(fame.entry()), (Order{0, 1, 2}));
}

TEST(HallOfFame, InitializeEmptiesItAgain)
{
    Hall fame;
    fame.atGeneration(5);
    fame.hall->offer({scoredIndividual(60, {0, 1, 2})});

    fame.hall->initialize(fame.state);

    EXPECT_TRUE(fame.hall->isEmpty());
    EXPECT_EQ(fame.entry(), nullptr);
    EXPECT_EQ(fame.hall->lastChangeGeneration(), 0u);
}

TEST(HallOfFame, WritesEachEntryWithTheGenerationOfItsStore)
{
    Hall fame;
    fame.atGeneration(5);
    fame.hall->offer({scoredIndividual(93, {2, 0, 1})});
    fame.atGeneration(8);

    pugi::xml_document document;
    // The gen attribute carries the generation at which the entry was stored, 5, not the current
    // 8.
    fame.hall->toXml(document.append_child(pugi::node_element));

    EXPECT_EQ(xmlText(document.first_child()),
              "<HallOfFame size=\"1\">\n"
              "\t<Individual size=\"1\" gen=\"5\">\n"
              "\t\t<FitnessMax value=\"93\" />\n"
              "\t\t<Permutation size=\"3\">\t2\t0\t1</Permutation>\n"
              "\t</Individual>\n"
              "</HallOfFame>\n");
}

TEST(HallOfFame, ReadsCapacityGenerationsAndEntriesFromXml)
{
    Hall fame;
    pugi::xml_document document;
    ASSERT_TRUE(document.load_string("<HallOfFame size=\"2\">"
                                     "<Individual size=\"1\" gen=\"4\"><FitnessMax value=\"71.5\"/>"
                                     "<Permutation size=\"3\">2 0 1</Permutation></Individual>"
                                     "<!-- a comment is no entry -->"
                                     "<Individual size=\"1\" gen=\"9\"><FitnessMax value=\"80\"/>"
                                     "<Permutation size=\"3\">1 2 0</Permutation></Individual>"
                                     "</HallOfFame>",
                                     pugi::parse_default | pugi::parse_comments));

    // Reading takes the capacity from the size attribute, skips the comment, and keeps the largest
    // gen, 9, as the last change generation.
    fame.hall->fromXml(document.first_child());

    EXPECT_FALSE(fame.hall->isEmpty());
    EXPECT_EQ(fame.hall->capacity(), 2u);
    EXPECT_EQ(fame.hall->lastChangeGeneration(), 9u);
    ASSERT_EQ(fame.hall->best().size(), 2u);
    EXPECT_EQ(fame.entry(0)->fitness->value(), 71.5);
    EXPECT_EQ(orderOf(fame.entry(0)), (Order{2, 0, 1}));
    EXPECT_EQ(fame.entry(1)->fitness->value(), 80);
    EXPECT_EQ(orderOf(fame.entry(1)), (Order{1, 2, 0}));
    // Read entries are objects separate from the state's test individual.
    EXPECT_NE(fame.entry(0), fame.state->testIndividual());
}

TEST(HallOfFame, ComparesEveryEntryOfALargerHallWithTheBestOffered)
{
    Hall fame;
    pugi::xml_document document;
    ASSERT_TRUE(document.load_string("<HallOfFame size=\"2\">"
                                     "<Individual size=\"1\" gen=\"9\"><FitnessMax value=\"70\"/>"
                                     "<Permutation size=\"3\">2 0 1</Permutation></Individual>"
                                     "<Individual size=\"1\" gen=\"4\"><FitnessMax value=\"80\"/>"
                                     "<Permutation size=\"3\">1 2 0</Permutation></Individual>"
                                     "</HallOfFame>"));
    fame.hall->fromXml(document.first_child());
    EXPECT_EQ(fame.hall->lastChangeGeneration(), 9u) << "the latest generation, wherever it stands";
    fame.atGeneration(12);

    // The best offered, 75, beats entry 0 at 70 and replaces it but not entry 1 at 80, so each
    // entry is compared on its own.
    fame.hall->offer({scoredIndividual(60, {0, 1, 2}), scoredIndividual(75, {0, 2, 1})});

    EXPECT_EQ(orderOf(fame.entry(0)), (Order{0, 2, 1}));
    EXPECT_EQ(orderOf(fame.entry(1)), (Order{1, 2, 0}));
    EXPECT_EQ(fame.hall->lastChangeGeneration(), 12u);
}

TEST(HallOfFame, ApplyOffersEveryDemeOfThePopulationInOrder)
{
    // Deme 0 scores 5 and 2 and deme 1 scores 1 and 5, so both demes have a best of 5.
    const StateP state = test::populationState(2, 2, 3);
    const PopulationP population = state->population();
    population->build(state);
    const Deme& first = *(*population)[0];
    const Deme& second = *(*population)[1];
    test::score(first, {5, 2});
    test::score(second, {1, 5});
    orderOf(first[0]) = {0, 1, 2};
    orderOf(second[1]) = {2, 1, 0};

    const HallOfFameP hall = std::make_shared<HallOfFame>();
    hall->initialize(state);
    // Within one offer the last of equals wins, yet across demes the first one stays, since deme
    // 1's 5 is not strictly better than the stored 5.
    EXPECT_TRUE(hall->apply(state));

    EXPECT_EQ(orderOf(hall->best()[0]), (Order{0, 1, 2}))
        << "deme 0 is offered first, and deme 1's equal best does not displace it";
}

}  // namespace
}  // namespace evo
