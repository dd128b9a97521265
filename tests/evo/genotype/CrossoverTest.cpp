/*
 * Checks the crossover dispatcher held by State: the parameters it declares, how initialize reads
 * operator probabilities and the protected and mode settings, and how combine picks a genotype and
 * an operator and fills the child. Most tests build a State of TagGenotype kinds through tagState,
 * whose crossovers write the operator name around the parents' tags, so "x(a,b)" is operator x
 * applied to tags a and b. A ScriptedRandomizer answers each index and real draw from a script and
 * records every call, so each test checks both the bred result and the exact sequence of draws.
 * Every test changes the registry before calling initialize, which reads the settings.
 */
#include "evo/genotype/Crossover.h"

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

// Builds a genotype kind whose crossover operators are named by crossovers and which has no
// mutation operators; their probabilities are keyed as kind.crx.name, as in Tag.crx.x below.
GenotypeP tagKind(Tags crossovers, const char* kind = "Tag")
{
    return std::make_shared<TagGenotype>(kind, std::move(crossovers), Tags{});
}

TEST(Crossover, DeclaresItsParametersWithTheirDefaultsAndDescriptions)
{
    const auto state = std::make_shared<State>();
    // Only declareParameters is called, so the check is on the registry entries it adds, read back
    // through dumpAll as Entry nodes with a key attribute, the value as text and a desc attribute.
    state->crossover()->declareParameters(state);
    pugi::xml_document document;
    const pugi::xml_node dump = document.append_child(pugi::node_element);
    state->registry()->dumpAll(dump);

    const struct {
        const char* key;
        const char* value;
        const char* description;
    } expected[] = {
        {"crossover.genotypes", "random",
         "if there are multiple genotypes, which to cross? 'random': a random pair, 'all': all pairs "
         "(default: random)"},
        {"crossover.protected", "",
         "indexes of genotypes (separated by spaces) that are excluded (protected) from crossover (default: none)"},
    };
    // Each key must carry its default as text, its description and the Text kind; the empty
    // default of crossover.protected means no genotype is protected.
    for (const auto& parameter : expected) {
        SCOPED_TRACE(parameter.key);
        const pugi::xml_node entry = dump.find_child_by_attribute("Entry", "key", parameter.key);
        ASSERT_TRUE(entry);
        EXPECT_STREQ(entry.text().get(), parameter.value);
        EXPECT_STREQ(entry.attribute("desc").value(), parameter.description);
        EXPECT_EQ(state->registry()->kindOf(parameter.key), ParamKind::Text);
    }
}

// Probabilities 0, 0.5, 0, 0.5 make the table 0, 0.5, 0.5, 1: an operator of probability 0
// is never chosen, except the first one when the draw is exactly 0.
TEST(Crossover, ChoosesTheFirstOperatorWhoseCumulativeProbabilityReachesTheDraw)
{
    const std::vector<double> reals{0.0, 0.25, 0.5, 0.5000001, 1.0};
    // One zero index answer per combine picks the only genotype, and each real is the operator
    // draw, so every cross costs index(1) then real.
    const auto random = scripted(std::vector<std::int32_t>(reals.size(), 0), reals);
    const StateP state = tagState({tagKind({"w", "x", "y", "z"})}, random);
    state->registry()->modify("Tag.crx.x", 0.5);
    state->registry()->modify("Tag.crx.z", 0.5);
    state->crossover()->initialize(state);
    EXPECT_TRUE(state->logger()->pendingMessages().empty());

    Tags bred;
    for (std::size_t k = 0; k < reals.size(); ++k) {
        const IndividualP child = tagIndividual(state, {"c"});
        EXPECT_TRUE(state->crossover()->combine(tagIndividual(state, {"a"}), tagIndividual(state, {"b"}), child));
        bred.push_back(tagsOf(*child)[0]);
    }
    // Draw 0.5 equals x's cumulative 0.5 and still picks x, while 0.5000001 passes y, whose
    // cumulative is also 0.5, and lands on z.
    EXPECT_EQ(bred, (Tags{"w(a,b)", "x(a,b)", "x(a,b)", "z(a,b)", "z(a,b)"}));
    EXPECT_EQ(random->calls, (Tags{"index(1)", "real", "index(1)", "real", "index(1)", "real", "index(1)", "real",
                                   "index(1)", "real"}));
}

TEST(Crossover, ScalesProbabilitiesThatDoNotAddUpToOneAndWarns)
{
    const struct {
        const char* name;
        double x;
        double y;
        std::vector<double> reals;
        Tags bred;
        Tags messages;
    } cases[] = {
        {"sum 3", 1.0, 2.0, {1.0 / 3.0, 0.34}, {"x(a,b)", "y(a,b)"},
         {"Warning: Tag crossover operators: cumulative probability not equal to 1 (sum = 3)"}},
        {"sum written with 6 significant digits", 0.1, 0.2, {0.33, 0.34}, {"x(a,b)", "y(a,b)"},
         {"Warning: Tag crossover operators: cumulative probability not equal to 1 (sum = 0.3)"}},
        {"sum 1", 0.25, 0.75, {0.25, 0.2500001}, {"x(a,b)", "y(a,b)"}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Two zero index answers choose the only genotype for the two crosses; the reals are the
        // operator draws.
        const auto random = scripted({0, 0}, c.reals);
        const StateP state = tagState({tagKind({"x", "y"})}, random);
        state->registry()->modify("Tag.crx.x", c.x);
        state->registry()->modify("Tag.crx.y", c.y);
        test::CapturedStream out(std::cout);
        // With x = 1 and y = 2 the table is scaled by the sum 3 to 1/3 and 1, so draw 1/3 still
        // picks x and 0.34 picks y; 0.1 and 0.2 scale to about 1/3 and 1 as well, and their sum
        // prints as 0.3 in the warning.
        state->crossover()->initialize(state);
        EXPECT_EQ(loggedTexts(state), c.messages);
        for (const Logger::Log& message : state->logger()->pendingMessages())
            EXPECT_EQ(message.level, 1);

        Tags bred;
        for (std::size_t k = 0; k < c.reals.size(); ++k) {
            const IndividualP child = tagIndividual(state, {"c"});
            state->crossover()->combine(tagIndividual(state, {"a"}), tagIndividual(state, {"b"}), child);
            bred.push_back(tagsOf(*child)[0]);
        }
        EXPECT_EQ(bred, c.bred);
        // exhausted confirms every scripted answer was consumed, so no draw beyond the expected
        // ones was made.
        EXPECT_TRUE(random->exhausted());
    }
}

TEST(Crossover, ChoosesUniformlyWhenNoProbabilityIsGiven)
{
    const auto random = scripted({0, 2});
    const StateP state = tagState({tagKind({"x", "y", "z"})}, random);
    state->crossover()->initialize(state);
    const IndividualP child = tagIndividual(state, {"c"});

    state->crossover()->combine(tagIndividual(state, {"a"}), tagIndividual(state, {"b"}), child);

    EXPECT_EQ(tagsOf(*child), Tags{"z(a,b)"});
    // With no probability set for any operator the choice is index(3), a uniform index over the
    // three operators, instead of the real draw used once probabilities are given.
    EXPECT_EQ(random->calls, (Tags{"index(1)", "index(3)"}));
    EXPECT_TRUE(state->logger()->pendingMessages().empty());
}

TEST(Crossover, ReadsProtectedIndexesUpToTheFirstTokenThatIsNoIndex)
{
    const struct {
        const char* text;
        bool rejected;
    } cases[] = {
        {"", false}, {"0", false}, {"1 0", false}, {"1 x 7", false}, {"0,7", false},
        {"2", true}, {"0 2", true}, {" 1\t9", true},
    };
    // Two genotypes make 0 and 1 the only valid indexes. Parsing stops at the first token that is
    // not an index, so "1 x 7" ignores the 7 and "0,7" reads only 0, while a tab separates like a
    // space, so " 1\t9" reaches 9 and is rejected as out of range.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const StateP state = tagState({tagKind({"x"}), tagKind({"x"})}, scripted({}));
        state->registry()->modify("crossover.protected", std::string(c.text));
        test::CapturedStream out(std::cout);
        if (c.rejected) {
            try {
                state->crossover()->initialize(state);
                ADD_FAILURE() << "accepted";
            } catch (const InitError& error) {
                // The thrown error carries an empty message; the text appears only in the log, at
                // level 1.
                EXPECT_STREQ(error.what(), "");
            }
            ASSERT_EQ(state->logger()->pendingMessages().size(), 1u);
            EXPECT_EQ(state->logger()->pendingMessages()[0].level, 1);
            EXPECT_EQ(loggedTexts(state), Tags{"Error: invalid genotype index (key: crossover.protected)!"});
        } else {
            EXPECT_TRUE(state->crossover()->initialize(state));
            EXPECT_TRUE(state->logger()->pendingMessages().empty());
        }
    }
}

TEST(Crossover, ProtectedGenotypeDrawnInRandomModeLeavesTheChildAsItWas)
{
    // The only genotype is protected, so the genotype draw index(1) picks it and no operator draw
    // follows.
    const auto random = scripted({0});
    const StateP state = tagState({tagKind({"x"})}, random);
    state->registry()->modify("crossover.protected", std::string("0"));
    state->registry()->modify("log.level", std::uint32_t{5});
    // The logger is initialized after the level change so that level 5 tracing is on during
    // combine.
    state->logger()->initialize(state);
    state->crossover()->initialize(state);
    const IndividualP child = tagIndividual(state, {"c"});
    const GenotypeP genotype = (*child)[0];

    test::CapturedStream out(std::cout);
    EXPECT_FALSE(state->crossover()->combine(tagIndividual(state, {"a"}), tagIndividual(state, {"b"}), child));

    // The child still holds the very same genotype object, so nothing was replaced.
    EXPECT_EQ((*child)[0], genotype);
    EXPECT_EQ(tagsOf(*child), Tags{"c"});
    // The child's fitness is marked stale even though combine returned false and its genotype is
    // unchanged.
    EXPECT_FALSE(child->fitness->isCurrent());
    EXPECT_EQ(random->calls, Tags{"index(1)"});
    ASSERT_EQ(state->logger()->pendingMessages().size(), 1u) << "only the parents are traced";
}

TEST(Crossover, RandomModeBreedsTheDrawnGenotypeAndCopiesTheOthersFromEitherParent)
{
    // Index 1 of 3 draws the middle genotype for crossing and index 0 of 1 picks its only
    // operator.
    const auto random = scripted({1, 0});
    const StateP state = tagState({tagKind({"x"}), tagKind({"x"}), tagKind({"x"})}, random);
    state->crossover()->initialize(state);
    const IndividualP parent1 = tagIndividual(state, {"a0", "a1", "a2"});
    const IndividualP parent2 = tagIndividual(state, {"b0", "b1", "b2"});
    const IndividualP child = tagIndividual(state, {"c0", "c1", "c2"});

    EXPECT_TRUE(state->crossover()->combine(parent1, parent2, child));

    // The other genotypes take no draw: genotype 0 comes from parent 1 and genotype 2 from parent
    // 2, each as a separate object that keeps its index.
    EXPECT_EQ(tagsOf(*child), (Tags{"a0", "x(a1,b1)", "b2"}));
    EXPECT_NE((*child)[0], (*parent1)[0]) << "copied genotypes are clones";
    EXPECT_NE((*child)[2], (*parent2)[2]) << "copied genotypes are clones";
    EXPECT_EQ((*child)[0]->index(), 0u);
    EXPECT_EQ((*child)[2]->index(), 2u);
    EXPECT_EQ(random->calls, (Tags{"index(3)", "index(1)"}));
}

TEST(Crossover, AllModeBreedsEveryGenotypeThatIsNotProtected)
{
    const auto random = scripted({0, 0});
    const StateP state = tagState({tagKind({"x"}), tagKind({"x"}), tagKind({"x"})}, random);
    state->registry()->modify("crossover.genotypes", std::string("all"));
    // With genotype 1 protected, all mode crosses genotypes 0 and 2, each with one operator draw
    // and no genotype draw.
    state->registry()->modify("crossover.protected", std::string("1"));
    state->crossover()->initialize(state);
    const IndividualP child = tagIndividual(state, {"c0", "c1", "c2"});

    EXPECT_TRUE(state->crossover()->combine(tagIndividual(state, {"a0", "a1", "a2"}),
                                            tagIndividual(state, {"b0", "b1", "b2"}), child));

    // The protected genotype keeps the child's own c1 rather than a copy from either parent.
    EXPECT_EQ(tagsOf(*child), (Tags{"x(a0,b0)", "c1", "x(a2,b2)"}));
    EXPECT_EQ(random->calls, (Tags{"index(1)", "index(1)"}));
    EXPECT_TRUE(state->logger()->pendingMessages().empty());
}

TEST(Crossover, GenotypeWhoseKindOffersNoCrossoverIsNeverCrossed)
{
    for (const char* mode : {"random", "all"}) {
        SCOPED_TRACE(mode);
        const bool randomMode = std::string(mode) == "random";
        // Random mode needs a genotype draw per combine plus an operator draw for a bred genotype:
        // 1 picks the Bare genotype with no operator draw, then 0 and 0 pick genotype 0 and
        // operator x. All mode needs only the operator draw for genotype 0 in each combine.
        const auto random = scripted(randomMode ? std::vector<std::int32_t>{1, 0, 0} : std::vector<std::int32_t>{0, 0});
        const StateP state = tagState({tagKind({"x"}), tagKind({}, "Bare")}, random);
        state->registry()->modify("crossover.genotypes", std::string(mode));
        state->crossover()->initialize(state);
        const IndividualP parent1 = tagIndividual(state, {"a0", "a1"});
        const IndividualP parent2 = tagIndividual(state, {"b0", "b1"});
        const IndividualP child = tagIndividual(state, {"c0", "c1"});

        const bool first = state->crossover()->combine(parent1, parent2, child);
        const bool second = state->crossover()->combine(parent1, parent2, child);

        if (randomMode) {
            EXPECT_FALSE(first) << "genotype 1 drawn";
            EXPECT_TRUE(second);
            // After the second combine, genotype 1 holds parent 2's b1 in random mode, while in
            // all mode it keeps the child's c1, since a genotype with no crossover is skipped
            // there.
            EXPECT_EQ(tagsOf(*child), (Tags{"x(a0,b0)", "b1"}));
            EXPECT_EQ(random->calls, (Tags{"index(2)", "index(2)", "index(1)"}));
        } else {
            EXPECT_TRUE(first);
            EXPECT_TRUE(second);
            EXPECT_EQ(tagsOf(*child), (Tags{"x(a0,b0)", "c1"}));
            EXPECT_EQ(random->calls, (Tags{"index(1)", "index(1)"}));
        }
    }
}

TEST(Crossover, UnknownModeWarnsAndCrossesOneGenotypeAtRandom)
{
    const auto random = scripted({1, 0});
    const StateP state = tagState({tagKind({"x"}), tagKind({"x"})}, random);
    // Mode values are matched exactly, so "All" is unknown; initialize warns and falls back to
    // random mode, as the draws index(2) then index(1) show.
    state->registry()->modify("crossover.genotypes", std::string("All"));
    test::CapturedStream out(std::cout);
    state->crossover()->initialize(state);
    ASSERT_EQ(state->logger()->pendingMessages().size(), 1u);
    EXPECT_EQ(state->logger()->pendingMessages()[0].level, 1);
    EXPECT_EQ(loggedTexts(state), Tags{"Warning: invalid parameter value (key: crossover.genotypes)"});

    const IndividualP child = tagIndividual(state, {"c0", "c1"});
    state->crossover()->combine(tagIndividual(state, {"a0", "a1"}), tagIndividual(state, {"b0", "b1"}), child);

    EXPECT_EQ(tagsOf(*child), (Tags{"a0", "x(a1,b1)"}));
    EXPECT_EQ(random->calls, (Tags{"index(2)", "index(1)"}));
}

TEST(Crossover, ChildThatIsAParentIsBredFromThatParentAsItWas)
{
    const struct {
        const char* name;
        std::size_t parent1;
        std::size_t parent2;
        std::size_t child;
        const char* bred;
    } cases[] = {
        {"child is parent 1", 0, 1, 0, "x(a,b)"},
        {"child is parent 2", 0, 1, 1, "x(a,b)"},
        {"child is both parents", 0, 0, 0, "x(a,a)"},
        {"parents are one individual", 0, 0, 1, "x(a,a)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        for (const char* mode : {"random", "all"}) {
            SCOPED_TRACE(mode);
            // {0, 0} covers both modes: random mode draws the genotype and the operator, all mode
            // only the operator.
            const StateP state = tagState({tagKind({"x"})}, scripted({0, 0}));
            state->registry()->modify("crossover.genotypes", std::string(mode));
            state->crossover()->initialize(state);
            const std::vector<IndividualP> individuals{tagIndividual(state, {"a"}), tagIndividual(state, {"b"})};

            // Arguments may alias: the child must be bred from the parents' tags as they were
            // before the cross, so a child that is parent 1 still gets x(a,b) and not a result
            // built from its own overwritten genotype.
            state->crossover()->combine(individuals[c.parent1], individuals[c.parent2], individuals[c.child]);

            EXPECT_EQ(tagsOf(*individuals[c.child]), Tags{c.bred});
            EXPECT_EQ(state->context()->firstParent, individuals[c.parent1]) << "the context keeps the caller's";
            EXPECT_EQ(state->context()->child, individuals[c.child]);
        }
    }
}

TEST(Crossover, RecordsTheCrossingInTheContextAndTracesItAtLevelFive)
{
    for (const std::uint32_t level : {4u, 5u}) {
        SCOPED_TRACE(level);
        const StateP state = tagState({tagKind({"x"})}, scripted({0, 0}));
        state->registry()->modify("log.level", level);
        state->logger()->initialize(state);
        state->crossover()->initialize(state);
        const IndividualP parent1 = tagIndividual(state, {"a"});
        const IndividualP parent2 = tagIndividual(state, {"b"});
        const IndividualP child = tagIndividual(state, {"c"});
        // Built before combine, so the traced parents text shows them before the cross.
        const std::string parentsText = "Crossover, 1st parent: " + parent1->toText()
                                        + "\nCrossover, 2nd parent: " + parent2->toText();

        test::CapturedStream out(std::cout);
        state->crossover()->combine(parent1, parent2, child);

        EXPECT_EQ(state->context()->firstParent, parent1);
        EXPECT_EQ(state->context()->secondParent, parent2);
        EXPECT_EQ(state->context()->child, child);
        EXPECT_FALSE(child->fitness->isCurrent());
        // tagIndividual gives individuals whose fitness is current, so only the child's fitness is
        // reset while the parents' stays current.
        EXPECT_TRUE(parent1->fitness->isCurrent());
        EXPECT_TRUE(parent2->fitness->isCurrent());
        if (level == 5) {
            EXPECT_EQ(loggedTexts(state), (Tags{parentsText, "Crossover, new individual: " + child->toText()}));
            EXPECT_NE(child->toText().find("<Tag>x(a,b)</Tag>"), std::string::npos);
        } else {
            EXPECT_TRUE(state->logger()->pendingMessages().empty());
        }
    }
}

TEST(Crossover, CrossesAnUnevaluatedChild)
{
    const StateP state = tagState({tagKind({"x"})}, scripted({0, 0}));
    state->crossover()->initialize(state);
    const IndividualP child = tagIndividual(state, {"c"});
    // A child with no fitness object is still crossed.
    child->fitness = nullptr;

    EXPECT_TRUE(state->crossover()->combine(tagIndividual(state, {"a"}), tagIndividual(state, {"b"}), child));
    EXPECT_EQ(tagsOf(*child), Tags{"x(a,b)"});
}

// p1 = 0 1 2 3 4 5 6 7, p2 = 3 7 5 1 6 0 2 4 and OX with c1 = 2, c2 = 4 give 1 6 2 3 4 0 7 5.
TEST(Crossover, BreedsAPermutationWithTheChosenOperatorAndTheStatesDraws)
{
    const StateP state = test::permutationState(8);
    state->crossover()->declareParameters(state);
    state->registry()->modify("Permutation.crx.OX", 1.0);
    const auto parent1 = std::make_shared<Individual>(state);
    const auto parent2 = std::make_shared<Individual>(state);
    const auto child = std::make_shared<Individual>(state);
    // The parent orders are set directly on the permutation genotypes to match the worked example
    // above.
    static_cast<Permutation::Permutation&>(*(*parent1)[0]).indices = {0, 1, 2, 3, 4, 5, 6, 7};
    static_cast<Permutation::Permutation&>(*(*parent2)[0]).indices = {3, 7, 5, 1, 6, 0, 2, 4};
    // Index 0 picks the only genotype, real 0.5 picks OX by cumulative probability, and OX then
    // takes index(7) = 2 and int(2, 7) = 4 as its cut points c1 and c2.
    const auto random = scripted({0, 2, 4}, {0.5});
    // The scripted randomizer is installed after the individuals are built, so only the
    // crossover's draws are scripted and recorded.
    state->setRandomizer(random);
    state->crossover()->initialize(state);

    EXPECT_TRUE(state->crossover()->combine(parent1, parent2, child));

    EXPECT_EQ(static_cast<const Permutation::Permutation&>(*(*child)[0]).indices,
              (std::vector<std::int32_t>{1, 6, 2, 3, 4, 0, 7, 5}));
    EXPECT_EQ(random->calls, (Tags{"index(1)", "real", "index(7)", "int(2, 7)"}));
}

TEST(Crossover, LetsAReleasedStateBeDestroyed)
{
    StateP state = test::permutationState(4);
    state->crossover()->declareParameters(state);
    state->crossover()->initialize(state);
    // A weak_ptr observes the State without keeping it alive; expiring once the only StateP is
    // reset shows the crossover holds no owning reference back to the State.
    const std::weak_ptr<State> watcher = state;

    state.reset();

    EXPECT_TRUE(watcher.expired()) << "the dispatcher or its operators keep the state alive";
}

}  // namespace
}  // namespace evo
