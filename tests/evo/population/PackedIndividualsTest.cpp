#include "evo/population/PackedIndividuals.h"

#include "evo/population/FitnessMax.h"
#include "evo/population/Individual.h"
#include "tests/support/PopulationState.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace evo {
namespace {

// What an island receives is what the other sent: the same orders and the same fitness to
// the last bit, which the engine's XML form, with six significant digits, would round
// (95.1234567 would arrive as 95.1235 and outrank an equal individual of the receiver).
TEST(PackedIndividuals, ArriveWithTheirOrdersAndExactFitness)
{
    const double values[] = {95.123456789012345, 1.0 / 3.0, 0.0, -2.5e-300, 100.0, 1e300,
                             std::numeric_limits<double>::denorm_min()};
    const StateP sender = test::populationState(1, 2, 6);
    const StateP receiver = test::populationState(1, 2, 6);
    std::vector<IndividualP> sent;
    for (const double value : values) {
        IndividualP individual = std::make_shared<Individual>(sender);
        individual->fitness = test::fitnessOf(value);
        sent.push_back(individual);
    }

    const std::vector<IndividualP> arrived = unpackIndividuals(packIndividuals(sent), receiver);
    ASSERT_EQ(arrived.size(), sent.size());
    for (std::size_t k = 0; k < sent.size(); ++k) {
        SCOPED_TRACE(values[k]);
        EXPECT_TRUE(arrived[k]->sameGenotypes(*sent[k]));
        EXPECT_EQ(arrived[k]->fitness->value(), values[k]);
        EXPECT_TRUE(arrived[k]->fitness->isCurrent());
        EXPECT_NE(std::dynamic_pointer_cast<FitnessMax>(arrived[k]->fitness), nullptr) << "the evaluator's type";
        EXPECT_EQ(arrived[k]->owner.lock(), receiver);
        EXPECT_NE(arrived[k]->genotypes[0], sent[k]->genotypes[0]);
    }
    EXPECT_TRUE(unpackIndividuals(packIndividuals({}), receiver).empty());
}

}  // namespace
}  // namespace evo
