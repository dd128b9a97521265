/*
 * Checks the mutation dispatcher held by State: its declared parameters, the per-individual
 * probability that alterPool applies, how alter picks a genotype and an operator, the protected
 * and mode settings, and its tracing. TagGenotype mutations wrap the operator name around the old
 * tag, so m(a) is operator m applied to a. The ScriptedRandomizer answers each draw from a script
 * and records its calls, so every test checks the exact order of real and index draws as well as
 * the result. Settings are changed in the registry before initialize, which reads them.
 */
#include "evo/genotype/Mutation.h"

#include "evo/core/InitError.h"
#include "tests/support/LoggedTexts.h"
#include "tests/support/CapturedStream.h"
#include "tests/support/PermutationState.h"
#include "tests/support/ScriptedRandomizer.h"
#include "tests/support/TagGenotype.h"

#include <gtest/gtest.h>

#include <iostream>

namespace evo {
namespace {

using test::loggedTexts;

using test::ScriptedRandomizer;
using test::TagGenotype;
using test::tagIndividual;
using test::tagsOf;
using test::scripted;
using test::tagState;
using Tags = std::vector<std::string>;

// Builds a genotype kind with the given mutation operator names and no crossover operators; their
// probabilities are keyed as kind.mut.name, as in Tag.mut.l below.
GenotypeP tagKind(Tags mutations, const char* kind = "Tag")
{
    return std::make_shared<TagGenotype>(kind, Tags{}, std::move(mutations));
}

TEST(Mutation, DeclaresItsParametersWithTheirDefaultsAndDescriptions)
{
    const auto state = std::make_shared<State>();
    state->mutation()->declareParameters(state);
    pugi::xml_document document;
    const pugi::xml_node dump = document.append_child(pugi::node_element);
    state->registry()->dumpAll(dump);

    const struct {
        const char* key;
        ParamKind kind;
        const char* value;
        const char* description;
    } expected[] = {
        {"mutation.indprob", ParamKind::Double, "0.3",
         "individual mutation probability (unless the algorithm overrides it) (default: 0.3)"},
        {"mutation.genotypes", ParamKind::Text, "random",
         "if there are multiple genotypes, which to mutate? 'random': a random one, all: mutate all (default: random)"},
        {"mutation.protected", ParamKind::Text, "",
         "indexes of genotypes (separated by spaces) that are excluded (protected) from mutation (default: none)"},
    };
    // mutation.indprob is the only Double of the three entries; the two Text settings mirror the
    // crossover ones.
    for (const auto& parameter : expected) {
        SCOPED_TRACE(parameter.key);
        const pugi::xml_node entry = dump.find_child_by_attribute("Entry", "key", parameter.key);
        ASSERT_TRUE(entry);
        EXPECT_STREQ(entry.text().get(), parameter.value);
        EXPECT_STREQ(entry.attribute("desc").value(), parameter.description);
        EXPECT_EQ(state->registry()->kindOf(parameter.key), parameter.kind);
    }
}

TEST(Mutation, AlterPoolMutatesEachIndividualWhoseDrawIsAtMostTheProbability)
{
    const struct {
        const char* name;
        double probability;
        std::vector<double> reals;
        std::vector<bool> mutated;
    } cases[] = {
        {"0.3", 0.3, {0.3, 0.31, 0.0, 1.0}, {true, false, true, false}},
        {"0 still takes a draw of exactly 0", 0.0, {0.0, 0.0001}, {true, false}},
        {"1 takes every individual", 1.0, {1.0, 0.5}, {true, true}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Twice as many zero index answers as individuals, enough for a genotype draw and an
        // operator draw for each one that mutates.
        const auto random = scripted(std::vector<std::int32_t>(2 * c.reals.size(), 0), c.reals);
        const StateP state = tagState({tagKind({"m"})}, random);
        state->registry()->modify("mutation.indprob", c.probability);
        state->mutation()->initialize(state);
        std::vector<IndividualP> pool;
        for (std::size_t k = 0; k < c.reals.size(); ++k)
            pool.push_back(tagIndividual(state, {"i" + std::to_string(k)}));

        // alterPool draws one real per individual and mutates it when the draw is at most indprob:
        // with 0.3, draws 0.3 and 0.0 mutate while 0.31 and 1.0 do not, and the count returned is
        // the number mutated.
        const std::uint32_t count = state->mutation()->alterPool(pool);

        Tags expectedCalls;
        std::uint32_t expectedCount = 0;
        // Expected calls are built per individual: always a real, then index(1) for the genotype
        // and index(1) for the operator only when it mutates.
        for (std::size_t k = 0; k < pool.size(); ++k) {
            const std::string before = "i" + std::to_string(k);
            EXPECT_EQ(tagsOf(*pool[k]), Tags{c.mutated[k] ? "m(" + before + ")" : before});
            // Only mutated individuals have their fitness marked stale.
            EXPECT_EQ(pool[k]->fitness->isCurrent(), !c.mutated[k]);
            expectedCalls.push_back("real");
            if (c.mutated[k]) {
                ++expectedCount;
                expectedCalls.insert(expectedCalls.end(), {"index(1)", "index(1)"});
            }
        }
        EXPECT_EQ(count, expectedCount);
        EXPECT_EQ(random->calls, expectedCalls);
    }
}

TEST(Mutation, AlterMutatesWhateverTheIndividualProbability)
{
    const auto random = scripted({0, 0});
    const StateP state = tagState({tagKind({"m"})}, random);
    state->registry()->modify("mutation.indprob", 0.0);
    state->mutation()->initialize(state);
    const IndividualP individual = tagIndividual(state, {"a"});

    // alter takes no indprob draw, so even probability 0 mutates, and the first call is the
    // genotype's index(1).
    EXPECT_TRUE(state->mutation()->alter(individual));

    EXPECT_EQ(tagsOf(*individual), Tags{"m(a)"});
    EXPECT_FALSE(individual->fitness->isCurrent());
    EXPECT_EQ(random->calls, (Tags{"index(1)", "index(1)"}));
}

TEST(Mutation, ChoosesOperatorsByCumulativeProbability)
{
    const struct {
        const char* name;
        std::vector<double> probabilities;
        std::vector<std::int32_t> draws;
        std::vector<double> reals;
        Tags mutants;
        Tags calls;
        Tags messages;
    } cases[] = {
        {"a first operator of probability 0 takes only a draw of 0", {0.0, 1.0, 0.0}, {0, 0, 0}, {0.0, 1e-9, 1.0},
         {"l(a)", "m(a)", "m(a)"}, {"index(1)", "real", "index(1)", "real", "index(1)", "real"}, {}},
        {"probabilities scaled to add up to 1", {2.0, 2.0, 0.0}, {0, 0}, {0.5, 0.51}, {"l(a)", "m(a)"},
         {"index(1)", "real", "index(1)", "real"},
         {"Warning: Tag mutation operators: cumulative probability not equal to 1 (sum = 4)"}},
        {"no probabilities given", {0.0, 0.0, 0.0}, {0, 2, 0, 1}, {}, {"n(a)", "m(a)"},
         {"index(1)", "index(3)", "index(1)", "index(3)"}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto random = scripted(c.draws, c.reals);
        const StateP state = tagState({tagKind({"l", "m", "n"})}, random);
        for (std::size_t k = 0; k < c.probabilities.size(); ++k)
            state->registry()->modify(std::string("Tag.mut.") + "lmn"[k], c.probabilities[k]);
        test::CapturedStream out(std::cout);
        state->mutation()->initialize(state);
        // With 0, 1, 0 the table is 0, 1, 1, so draw 0 still takes l while 1e-9 and 1.0 take m; 2,
        // 2, 0 scales to 0.5, 1, 1, so 0.5 takes l and 0.51 takes m; all zeros count as no
        // probabilities, so the operator comes from index(3), with 2 giving n and 1 giving m.
        EXPECT_EQ(loggedTexts(state), c.messages);

        Tags mutants;
        for (std::size_t k = 0; k < c.mutants.size(); ++k) {
            const IndividualP individual = tagIndividual(state, {"a"});
            state->mutation()->alter(individual);
            mutants.push_back(tagsOf(*individual)[0]);
        }
        EXPECT_EQ(mutants, c.mutants);
        EXPECT_EQ(random->calls, c.calls);
    }
}

TEST(Mutation, ReadsProtectedIndexesUpToTheFirstTokenThatIsNoIndex)
{
    const struct {
        const char* text;
        bool rejected;
    } cases[] = {
        {"", false}, {"1", false}, {"0 1 z 5", false}, {"1,5", false}, {"2", true}, {"1 0 2", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        // With two genotypes only 0 and 1 are valid; "0 1 z 5" stops at z and "1,5" reads only 1,
        // while "1 0 2" is rejected for the 2.
        const StateP state = tagState({tagKind({"m"}), tagKind({"m"})}, scripted({}));
        state->registry()->modify("mutation.protected", std::string(c.text));
        test::CapturedStream out(std::cout);
        if (c.rejected) {
            try {
                state->mutation()->initialize(state);
                ADD_FAILURE() << "accepted";
            } catch (const InitError& error) {
                EXPECT_STREQ(error.what(), "");
            }
            ASSERT_EQ(state->logger()->pendingMessages().size(), 1u);
            EXPECT_EQ(state->logger()->pendingMessages()[0].level, 1);
            EXPECT_EQ(loggedTexts(state), Tags{"Error: invalid genotype index (key: mutation.protected)!"});
        } else {
            EXPECT_TRUE(state->mutation()->initialize(state));
            EXPECT_TRUE(state->logger()->pendingMessages().empty());
        }
    }
}

// Genotype 1 is protected and genotype 2's kind offers no mutation.
TEST(Mutation, MutatesOnlyGenotypesThatAreNeitherProtectedNorWithoutMutations)
{
    const struct {
        const char* mode;
        std::vector<std::int32_t> draws;
        std::vector<bool> answers;
        Tags mutant;
        Tags calls;
    } cases[] = {
        {"random", {1, 2, 0, 0}, {false, false, true}, {"m(a0)", "a1", "a2"},
         {"index(3)", "index(3)", "index(3)", "index(1)"}},
        {"all", {0}, {true}, {"m(a0)", "a1", "a2"}, {"index(1)"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mode);
        // Random mode draws index(3) over all three genotypes on each call: 1 is protected and 2
        // is Bare, both returning false with no operator draw, and 0 then mutates with index(1).
        // All mode mutates genotype 0 alone, with one operator draw.
        const auto random = scripted(c.draws);
        const StateP state = tagState({tagKind({"m"}), tagKind({"m"}), tagKind({}, "Bare")}, random);
        state->registry()->modify("mutation.genotypes", std::string(c.mode));
        state->registry()->modify("mutation.protected", std::string("1"));
        state->mutation()->initialize(state);
        const IndividualP individual = tagIndividual(state, {"a0", "a1", "a2"});

        for (const bool answer : c.answers) {
            // A fresh fitness each round makes the staleness check depend on that round's alter
            // alone.
            individual->fitness = std::make_shared<FitnessMax>();
            EXPECT_EQ(state->mutation()->alter(individual), answer);
            EXPECT_FALSE(individual->fitness->isCurrent()) << "marked stale even when nothing changed";
            EXPECT_EQ(state->context()->mutated, individual);
        }
        // The protected and the Bare genotypes keep their tags in both modes.
        EXPECT_EQ(tagsOf(*individual), c.mutant);
        EXPECT_EQ(random->calls, c.calls);
    }
}

TEST(Mutation, UnknownModeWarnsAndMutatesOneGenotypeAtRandom)
{
    const auto random = scripted({1, 0});
    const StateP state = tagState({tagKind({"m"}), tagKind({"m"})}, random);
    // "both" is no known mode, so initialize warns at level 1 and alter then picks one genotype at
    // random: index(2) gives genotype 1 and index(1) its operator.
    state->registry()->modify("mutation.genotypes", std::string("both"));
    test::CapturedStream out(std::cout);
    state->mutation()->initialize(state);
    ASSERT_EQ(state->logger()->pendingMessages().size(), 1u);
    EXPECT_EQ(state->logger()->pendingMessages()[0].level, 1);
    EXPECT_EQ(loggedTexts(state), Tags{"Warning: invalid parameter value (key: mutation.genotypes)"});

    const IndividualP individual = tagIndividual(state, {"a0", "a1"});
    state->mutation()->alter(individual);

    EXPECT_EQ(tagsOf(*individual), (Tags{"a0", "m(a1)"}));
    EXPECT_EQ(random->calls, (Tags{"index(2)", "index(1)"}));
}

TEST(Mutation, TracesTheMutantAtLevelFiveOnly)
{
    for (const std::uint32_t level : {4u, 5u}) {
        SCOPED_TRACE(level);
        const StateP state = tagState({tagKind({"m"})}, scripted({0, 0}));
        state->registry()->modify("log.level", level);
        state->logger()->initialize(state);
        state->mutation()->initialize(state);
        const IndividualP individual = tagIndividual(state, {"a"});
        // Text taken before alter, for the first trace message.
        const std::string before = individual->toText();

        test::CapturedStream out(std::cout);
        state->mutation()->alter(individual);

        // Level 5 logs the individual before and after the mutation; level 4 logs nothing.
        if (level == 5) {
            EXPECT_EQ(loggedTexts(state),
                      (Tags{"Mutating individual: " + before, "Mutated individual: " + individual->toText()}));
            EXPECT_NE(individual->toText().find("<Tag>m(a)</Tag>"), std::string::npos);
        } else {
            EXPECT_TRUE(state->logger()->pendingMessages().empty());
        }
    }
}

TEST(Mutation, MutatesAnUnevaluatedIndividual)
{
    const StateP state = tagState({tagKind({"m"})}, scripted({0, 0}));
    state->mutation()->initialize(state);
    const IndividualP individual = tagIndividual(state, {"a"});
    // A missing fitness object does not stop alter.
    individual->fitness = nullptr;

    EXPECT_TRUE(state->mutation()->alter(individual));
    EXPECT_EQ(tagsOf(*individual), Tags{"m(a)"});
}

// Inversion with a = 1, b = 5 turns 0 1 2 3 4 5 6 7 into 0 5 4 3 2 1 6 7.
TEST(Mutation, PerturbsAPermutationWithTheChosenOperatorAndTheStatesDraws)
{
    const StateP state = test::permutationState(8);
    state->mutation()->declareParameters(state);
    state->registry()->modify("Permutation.mut.inv", 1.0);
    const auto individual = std::make_shared<Individual>(state);
    static_cast<Permutation::Permutation&>(*(*individual)[0]).indices = {0, 1, 2, 3, 4, 5, 6, 7};
    // Real 0.3 passes the default indprob of 0.3, index 0 picks the genotype, real 0.99 is the
    // operator draw that selects inv, then index(7) = 1 and int(1, 7) = 5 give the bounds a and b.
    const auto random = scripted({0, 1, 5}, {0.3, 0.99});
    // Installed after the individual is built, so only the mutation's draws are scripted and
    // recorded.
    state->setRandomizer(random);
    state->mutation()->initialize(state);

    // alterPool returns 1, the number of individuals it mutated.
    EXPECT_EQ(state->mutation()->alterPool({individual}), 1u);

    EXPECT_EQ(static_cast<const Permutation::Permutation&>(*(*individual)[0]).indices,
              (std::vector<std::int32_t>{0, 5, 4, 3, 2, 1, 6, 7}));
    EXPECT_EQ(random->calls, (Tags{"real", "index(1)", "real", "index(7)", "int(1, 7)"}));
}

TEST(Mutation, LetsAReleasedStateBeDestroyed)
{
    StateP state = test::permutationState(4);
    state->mutation()->declareParameters(state);
    state->mutation()->initialize(state);
    // A weak_ptr that expires once the only StateP is reset shows the mutation holds no owning
    // reference back to the State.
    const std::weak_ptr<State> watcher = state;

    state.reset();

    EXPECT_TRUE(watcher.expired()) << "the dispatcher or its operators keep the state alive";
}

}  // namespace
}  // namespace evo
