/*
 * Exercises the permutation genotype from creation to variation. Initialization shuffles by
 * exchanges drawn from the state's randomizer, and invalid sizes are logged and rejected. XML
 * writing and reading carry the order across, and consistency, cloning and activation are checked,
 * including the registry keys and operators activation sets up per genotype index. The last test
 * runs every crossover and mutation of the genotype over many sizes and seeds and confirms each
 * result is still a valid order.
 */
#include "evo/permutation/Permutation.h"

#include "evo/algorithms/Algorithm.h"
#include "evo/core/InitError.h"
#include "evo/core/SimpleRandomizer.h"
#include "evo/genotype/CrossoverOp.h"
#include "evo/genotype/MutationOp.h"
#include "evo/variation/Crossover.h"
#include "evo/variation/Mutation.h"
#include "tests/support/CapturedStream.h"
#include "tests/support/PermutationState.h"
#include "tests/support/PopulationState.h"
#include "tests/support/ScriptedRandomizer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <iostream>
#include <numeric>

namespace evo {
namespace Permutation {
namespace {

using test::permutationOf;
using test::permutationState;
using test::ScriptedRandomizer;

using Values = std::vector<std::int32_t>;

// Takes its argument by value, so sorting leaves the caller's vector alone. After sorting, a
// permutation of 0 to n-1 holds k at position k, so a duplicate, a gap or a negative value fails,
// while an empty vector passes.
bool isPermutation(Values values)
{
    std::sort(values.begin(), values.end());
    for (std::size_t k = 0; k < values.size(); ++k) {
        if (values[k] != static_cast<std::int32_t>(k))
            return false;
    }
    return true;
}

TEST(Permutation, ShufflesByOneExchangeOfTwoDrawnPositionsPerPosition)
{
    // Initialization asks for two indices per position and exchanges the two drawn positions, so
    // three positions consume these six draws in pairs.
    const auto random = std::make_shared<ScriptedRandomizer>(std::vector<std::int32_t>{0, 2, 1, 1, 2, 1});
    const StateP state = permutationState(3, random);
    Permutation genotype;

    EXPECT_TRUE(genotype.initialize(state));

    EXPECT_EQ(genotype.size, 3u);
    EXPECT_EQ(genotype.indices, (Values{2, 0, 1}));  // 0 1 2 -> 2 1 0 -> 2 1 0 -> 2 0 1
    EXPECT_EQ(random->calls, std::vector<std::string>(6, "index(3)"));
}

TEST(Permutation, FixedSeedGivesTheSameShuffleAndEverySizeAPermutation)
{
    const StateP state = permutationState(1);
    for (std::uint32_t size = 1; size <= 40; ++size) {
        state->registry()->modify("Permutation.size", size);
        Permutation first;
        Permutation second;
        // Both shuffles start from a randomizer seeded with the same value, so equal results show
        // the shuffle depends only on the randomizer.
        state->setRandomizer(std::make_shared<SimpleRandomizer>(size));
        first.initialize(state);
        state->setRandomizer(std::make_shared<SimpleRandomizer>(size));
        second.initialize(state);
        EXPECT_EQ(first.indices, second.indices);
        EXPECT_TRUE(isPermutation(first.indices)) << "size " << size;
    }
}

TEST(Permutation, RejectsSizesNoArrayCanHold)
{
    // Zero and each listed large size, including ones beyond the signed 32-bit range, must be
    // refused with the given text.
    const std::vector<std::pair<std::uint32_t, std::string>> cases{
        {0, "Error: 'size' must be > 0 for Permutation genotype!"},
        {16777217u, "Error: 'size' is too large for Permutation genotype!"},
        {2147483648u, "Error: 'size' is too large for Permutation genotype!"},
        {4294967295u, "Error: 'size' is too large for Permutation genotype!"},
    };
    for (const auto& [size, message] : cases) {
        SCOPED_TRACE(size);
        const StateP state = permutationState(size);
        Permutation genotype;
        test::CapturedStream out(std::cout);
        try {
            genotype.initialize(state);
            ADD_FAILURE() << "accepted";
        } catch (const InitError& error) {
            // The exception carries no text; the message appears only among the logger's pending
            // messages at level 1, and the indices stay empty.
            EXPECT_STREQ(error.what(), "");
        }
        ASSERT_EQ(state->logger()->pendingMessages().size(), 1u);
        EXPECT_EQ(state->logger()->pendingMessages()[0].level, 1);
        EXPECT_EQ(state->logger()->pendingMessages()[0].text, message);
        EXPECT_TRUE(genotype.indices.empty());
    }
}

TEST(Permutation, WritesEachNumberAfterATabAndReadsItsOwnSize)
{
    pugi::xml_document document;
    const pugi::xml_node element = document.append_child(pugi::node_element);
    // Each number is written after a tab, so the text starts with a tab rather than ending with
    // one.
    permutationOf({2, 0, 1})->toXml(element);

    EXPECT_STREQ(element.name(), "Permutation");
    EXPECT_STREQ(element.attribute("size").value(), "3");
    EXPECT_STREQ(element.text().get(), "\t2\t0\t1");

    const struct {
        const char* name;
        Values before;
        Values after;
    } cases[] = {
        {"the same size", {0, 1, 2}, {2, 0, 1}},
        {"a smaller size reads the first numbers", {0, 1}, {2, 0}},
        {"a larger size keeps the positions without a number", {0, 1, 2, 3}, {2, 0, 1, 3}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const PermutationP genotype = permutationOf(c.before);
        // Reading fills at most the genotype's own size: from 2 0 1, a size-2 genotype gets 2 0,
        // and a size-4 genotype keeps its fourth value 3.
        genotype->fromXml(element);
        EXPECT_EQ(genotype->indices, c.after);
    }

    const PermutationP untouched = permutationOf({1, 0});
    // An empty node leaves the order untouched rather than clearing it.
    untouched->fromXml(pugi::xml_node());
    EXPECT_EQ(untouched->indices, (Values{1, 0}));
}

TEST(Permutation, TellsWhetherItHoldsAnOrder)
{
    const struct {
        Values indices;
        bool consistent;
    } cases[] = {
        {{2, 0, 1}, true}, {{0, 0, 1}, false}, {{0, 3, 1}, false}, {{-1, 0, 1}, false}, {{0, 1}, false},
    };
    // The genotype keeps size 3 while its indices are replaced, so {0, 1} fails on length, {0, 3,
    // 1} on a value out of range, and the others on a repeat or a negative.
    for (const auto& c : cases) {
        const PermutationP genotype = permutationOf({0, 1, 2});
        genotype->indices = c.indices;
        EXPECT_EQ(genotype->isConsistent(), c.consistent) << testing::PrintToString(c.indices);
    }
}

TEST(Permutation, CloneIsEqualAndIndependent)
{
    const PermutationP source = permutationOf({1, 2, 0});
    source->setIndex(2);
    // The copy keeps the index set by setIndex, and its indices are a separate vector, as the
    // write to copy->indices[0] shows.
    const auto copy = std::static_pointer_cast<Permutation>(source->clone());

    EXPECT_EQ(copy->name(), "Permutation");
    EXPECT_EQ(copy->index(), 2u);
    EXPECT_EQ(copy->size, 3u);
    EXPECT_EQ(copy->indices, source->indices);
    copy->indices[0] = 0;
    EXPECT_EQ(source->indices[0], 1);
}

TEST(Permutation, ActivationDeclaresKeysPerGenotypeIndex)
{
    const auto state = std::make_shared<State>();
    // Only registered genotype names resolve; an unknown name yields null.
    const GenotypeP kind = state->registeredGenotype("Permutation");
    ASSERT_NE(kind, nullptr);
    EXPECT_EQ(state->registeredGenotype("BitString"), nullptr);

    // Activating the same prototype twice returns successive indices and leaves that object
    // holding the latest, while genotypes() ends up with two distinct entries.
    EXPECT_EQ(state->activateGenotype(kind), 0u);
    EXPECT_EQ(state->activateGenotype(kind), 1u);
    EXPECT_EQ(kind->index(), 1u);

    const RegistryP registry = state->registry();
    for (const char* key : {"size", "crx.PMX", "crx.PBX", "crx.OX", "crx.COSA", "crx.cyclic", "crx.cyclic2", "crx.OBX",
                            "crx.ULX", "crx.OX2", "crx.OPX", "crx.SPX", "crx.DPX", "crx.UPMX", "mut.toggle", "mut.ins",
                            "mut.inv"}) {
        SCOPED_TRACE(key);
        // Every key exists both under the plain prefix and under the one carrying the genotype
        // index.
        EXPECT_TRUE(registry->isDeclared(std::string("Permutation.") + key));
        EXPECT_TRUE(registry->isDeclared(std::string("1Permutation.") + key));
    }
    EXPECT_EQ(registry->read<std::uint32_t>("Permutation.size"), 1u);
    EXPECT_EQ(registry->read<double>("Permutation.crx.PMX"), 0.0);

    ASSERT_EQ(state->genotypes().size(), 2u);
    EXPECT_EQ(state->genotypes()[1]->index(), 1u);
    EXPECT_NE(state->genotypes()[0], state->genotypes()[1]);

    // The second genotype's operators read the keys with its prefix, and come in the
    // order in which the dispatcher accumulates their probabilities.
    const std::vector<const char*> crossoverKeys{
        "crx.PMX", "crx.PBX", "crx.OX",  "crx.COSA", "crx.cyclic", "crx.cyclic2", "crx.OBX",
        "crx.ULX", "crx.OX2", "crx.OPX", "crx.SPX",  "crx.DPX",    "crx.UPMX",
    };
    // Giving the k-th key the value k+1 makes each operator's probability show which key it read;
    // index 0's operators read unprefixed keys and stay at 0.
    for (std::size_t k = 0; k < crossoverKeys.size(); ++k)
        registry->modify(std::string("1Permutation.") + crossoverKeys[k], static_cast<double>(k + 1));
    const std::vector<CrossoverOpP>& crossovers = state->crossover()->operatorsOf(1);
    ASSERT_EQ(crossovers.size(), crossoverKeys.size());
    for (std::size_t k = 0; k < crossovers.size(); ++k) {
        EXPECT_EQ(crossovers[k]->genotype, state->genotypes()[1]);
        crossovers[k]->initialize(state);
        EXPECT_EQ(crossovers[k]->probability, static_cast<double>(k + 1)) << crossoverKeys[k];
        state->crossover()->operatorsOf(0)[k]->initialize(state);
        EXPECT_EQ(state->crossover()->operatorsOf(0)[k]->probability, 0.0) << crossoverKeys[k];
    }
    EXPECT_EQ(state->mutation()->operatorsOf(1).size(), 3u);
}

// Every operator the genotype offers turns permutations into permutations.
TEST(Permutation, EveryOperatorKeepsAPermutation)
{
    // SPX evaluates its candidates on the crossover child through the running algorithm.
    const StateP state = test::populationState(1, 1);
    state->population()->build(state);
    const AlgorithmP algorithm = state->registeredAlgorithm("SteadyStateTournament");
    algorithm->evaluator = std::make_shared<test::ZeroEvaluator>();
    algorithm->owner = state;
    state->setAlgorithm(algorithm);
    const std::vector<CrossoverOpP>& crossovers = state->crossover()->operatorsOf(0);
    const std::vector<MutationOpP>& mutations = state->mutation()->operatorsOf(0);
    for (const CrossoverOpP& op : crossovers)
        op->owner = state;
    for (const MutationOpP& op : mutations)
        op->owner = state;

    // The seed seed*7919+size differs for every pair here because size stays below 7919; for size
    // 3 and seed 2 it is 15841.
    for (std::uint32_t size = 1; size <= 50; ++size) {
        state->registry()->modify("Permutation.size", size);
        for (std::uint32_t seed = 1; seed <= 20; ++seed) {
            state->setRandomizer(std::make_shared<SimpleRandomizer>(seed * 7919 + size));
            const auto parent1 = std::make_shared<Permutation>();
            const auto parent2 = std::make_shared<Permutation>();
            parent1->initialize(state);
            parent2->initialize(state);
            for (std::size_t k = 0; k < crossovers.size(); ++k) {
                // Each crossover gets a fresh child, set as the context's child before breed, so
                // no operator starts from an earlier one's result.
                const auto child = std::make_shared<Individual>(state);
                state->context()->child = child;
                crossovers[k]->breed(parent1, parent2, (*child)[0]);
                ASSERT_TRUE(isPermutation(test::orderOf(child))) << "crossover " << k << ", size " << size;
            }
            for (std::size_t k = 0; k < mutations.size(); ++k) {
                // Each mutation perturbs its own clone, so parent2 is the same input for every
                // operator.
                const auto mutant = std::static_pointer_cast<Permutation>(parent2->clone());
                mutations[k]->perturb(mutant);
                ASSERT_TRUE(isPermutation(mutant->indices)) << "mutation " << k << ", size " << size;
            }
        }
    }
}

}  // namespace
}  // namespace Permutation
}  // namespace evo
