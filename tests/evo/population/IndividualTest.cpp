/*
 * Checks an individual's construction, XML writing and reading, cloning and rebuilding with
 * permutation genotypes. An individual holds one genotype per activated genotype of its state,
 * sized by that index's registry key, and starts without fitness. The reading test first gives the
 * state an evaluator returning FitnessMax. A read copy comes back with a FitnessMax, and an
 * element without fitness clears only the current flag.
 */
#include "evo/population/Individual.h"

#include "evo/core/SimpleRandomizer.h"
#include "evo/population/FitnessMax.h"
#include "tests/support/PermutationState.h"

#include <gtest/gtest.h>

namespace evo {
namespace {

using test::permutationState;
using Values = std::vector<std::int32_t>;

// Casts genotype k to a permutation, so it fits only individuals built from permutation states.
const Values& indicesOf(const Individual& individual, std::size_t k = 0)
{
    return static_cast<const Permutation::Permutation&>(*individual[k]).indices;
}

// Returns a new FitnessMax of 1.0 for any individual, ignoring its argument.
class FixedEvaluator : public EvaluateOp {
public:
    FitnessP evaluate(IndividualP) override
    {
        auto fitness = std::make_shared<FitnessMax>();
        fitness->assign(1.0);
        return fitness;
    }
};

TEST(Individual, BuildsOwnGenotypesAtTheirIndicesWithoutFitness)
{
    const StateP state = permutationState(5);
    state->activateGenotype(state->registeredGenotype("Permutation"));
    // The second activation reads 1Permutation.size, so its genotype has 3 positions while the
    // first keeps 5.
    state->registry()->modify("1Permutation.size", std::uint32_t{3});

    const Individual first(state);
    const Individual second(state);

    ASSERT_EQ(first.size(), 2u);
    EXPECT_EQ(first[0]->index(), 0u);
    EXPECT_EQ(first[1]->index(), 1u);
    EXPECT_EQ(indicesOf(first, 0).size(), 5u);
    EXPECT_EQ(indicesOf(first, 1).size(), 3u);
    EXPECT_EQ(first.fitness, nullptr);
    EXPECT_NE(first[0], second[0]);
    // Each individual owns its own genotype objects, distinct from the state's prototypes.
    EXPECT_NE(first[0], state->genotypes()[0]);
}

TEST(Individual, WritesAnEmptyFitnessBeforeEvaluation)
{
    const StateP state = permutationState(3);
    Individual individual(state);
    static_cast<Permutation::Permutation&>(*individual[0]).indices = {2, 0, 1};

    // Before evaluation the fitness is null, and it is written as an empty Fitness element.
    EXPECT_EQ(individual.toText(),
              "<Individual size=\"1\">\n"
              "\t<Fitness />\n"
              "\t<Permutation size=\"3\">\t2\t0\t1</Permutation>\n"
              "</Individual>\n");
}

TEST(Individual, ReadsBackWhatItWrites)
{
    const StateP state = permutationState(6);
    const auto source = std::make_shared<Individual>(state);
    source->fitness = std::make_shared<FitnessMax>();
    source->fitness->assign(87.25);
    pugi::xml_document document;
    const pugi::xml_node element = document.append_child(pugi::node_element);
    source->toXml(element);

    // The copy starts without fitness; with this evaluator set before reading, it ends with a
    // FitnessMax holding the written value and the current flag.
    state->setEvaluator(std::make_shared<FixedEvaluator>());
    Individual copy(state);
    ASSERT_EQ(copy.fitness, nullptr);
    copy.fromXml(element);

    ASSERT_NE(copy.fitness, nullptr);
    EXPECT_NE(dynamic_cast<FitnessMax*>(copy.fitness.get()), nullptr);
    EXPECT_EQ(copy.fitness->value(), 87.25);
    EXPECT_TRUE(copy.fitness->isCurrent());
    EXPECT_EQ(indicesOf(copy), indicesOf(*source));

    // Without a fitness in the element, the flag clears and the value stays.
    pugi::xml_document bare;
    const pugi::xml_node unevaluated = bare.append_child(pugi::node_element);
    Individual(state).toXml(unevaluated);
    copy.fromXml(unevaluated);
    EXPECT_FALSE(copy.fitness->isCurrent());
    EXPECT_EQ(copy.fitness->value(), 87.25);
}

TEST(Individual, CloneIsIndependentOfItsSource)
{
    const StateP state = permutationState(8);
    const auto source = std::make_shared<Individual>(state);
    source->fitness = std::make_shared<FitnessMax>();
    source->fitness->assign(50.0);

    const IndividualP copy = source->clone();
    EXPECT_EQ(indicesOf(*copy), indicesOf(*source));
    EXPECT_EQ(copy->fitness->value(), 50.0);
    EXPECT_EQ(copy->owner.lock(), state);

    // Writing -1, a value no permutation holds, into the copy's first index makes any sharing with
    // the source visible.
    static_cast<Permutation::Permutation&>(*(*copy)[0]).indices[0] = -1;
    copy->fitness->assign(10.0);
    EXPECT_NE(indicesOf(*source)[0], -1);
    EXPECT_EQ(source->fitness->value(), 50.0);
}

TEST(Individual, RebuildingDrawsNewGenotypesAndKeepsTheOldFitness)
{
    const StateP state = permutationState(30, std::make_shared<SimpleRandomizer>(5));
    Individual individual(state);
    const FitnessP fitness = std::make_shared<FitnessMax>();
    individual.fitness = fitness;
    const Values before = indicesOf(individual);

    // The test expects the 30 positions to come out in a different order after rebuilding, while
    // the fitness pointer stays the same object.
    individual.build(state);

    EXPECT_NE(indicesOf(individual), before);
    EXPECT_EQ(individual.fitness, fitness);
}

}  // namespace
}  // namespace evo
