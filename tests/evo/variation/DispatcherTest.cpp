/*
 * Tests the crossover and mutation dispatchers, which pick genotypes of an individual and an
 * operator for each, through one typed suite run for both and a few tests for each alone. A Kind
 * specialisation adapts each dispatcher: it builds tag genotype kinds, targets and parents, calls
 * combine or alter, and spells the tags expected afterwards. Every state comes from tagState with
 * a scripted randomizer, so each test fixes the draws up front and checks both the resulting tags
 * and the exact sequence of calls made on the randomizer. Parameters are changed in the registry
 * before initialize, which reads them.
 */
#include "evo/variation/Crossover.h"
#include "evo/variation/Mutation.h"

#include "evo/core/InitError.h"
#include "tests/support/CapturedStream.h"
#include "tests/support/LoggedTexts.h"
#include "tests/support/PermutationState.h"
#include "tests/support/ScriptedRandomizer.h"
#include "tests/support/TagGenotype.h"

#include <gtest/gtest.h>

#include <iostream>

namespace evo {
namespace {

using test::loggedTexts;
using test::scripted;
using test::tagIndividual;
using test::tagsOf;
using test::tagState;
using Tags = std::vector<std::string>;

// Tags `prefix`0, `prefix`1, ... for `count` genotypes.
Tags numbered(const std::string& prefix, std::size_t count)
{
    // For example, numbered("a", 3) gives a0, a1, a2, the tags of a parent or target of three
    // genotypes.
    Tags tags;
    for (std::size_t k = 0; k < count; ++k)
        tags.push_back(prefix + std::to_string(k));
    return tags;
}

// One parameter as the dispatcher must declare it, with the value and description texts compared
// word for word against the registry's dump.
struct DeclaredParameter {
    const char* key;
    ParamKind kind;
    const char* value;
    const char* description;
};

// How a test of the shared behaviour varies individuals of one kind of dispatcher. A
// crossover breeds the child "c0 c1 ..." from the parents "a0 a1 ..." and "b0 b1 ...", so
// operator x on genotype 1 gives "x(a1,b1)"; a mutation changes "a0 a1 ..." in place, so
// operator x on genotype 1 gives "x(a1)".
template <class D>
struct Kind;

template <>
struct Kind<Crossover> {
    static constexpr const char* Word = "crossover";

    // A genotype kind named `name` whose crossover operators are `operators` and which offers no
    // mutation operator; an empty list gives a kind that crossover cannot vary.
    static GenotypeP tagKind(Tags operators, const char* name = "Tag")
    {
        return std::make_shared<test::TagGenotype>(name, std::move(operators), Tags{});
    }

    static std::shared_ptr<Crossover> of(const StateP& state) { return state->crossover(); }

    static std::string probabilityKey(const std::string& op) { return "Tag.crx." + op; }

    static IndividualP target(const StateP& state, std::size_t genotypes)
    {
        // A child "c0 c1 ..." whose own tags remain wherever nothing is bred or copied into it.
        return tagIndividual(state, numbered("c", genotypes));
    }

    static bool vary(const StateP& state, const IndividualP& target)
    {
        const std::size_t n = target->size();
        // The parents are fresh on each call, so repeated calls on one target all breed from a and
        // b rather than from an earlier result.
        return state->crossover()->combine(tagIndividual(state, numbered("a", n)),
                                           tagIndividual(state, numbered("b", n)), target);
    }

    // Genotype k after operator `op` varied it.
    static std::string varied(const std::string& op, std::size_t k)
    {
        return op + "(a" + std::to_string(k) + ",b" + std::to_string(k) + ")";
    }

    // Genotype k when genotype `drawn` was varied in random mode.
    static std::string other(std::size_t k, std::size_t drawn)
    {
        // Random mode breeds only the drawn genotype and copies those before it from the first
        // parent and those after it from the second.
        return (k < drawn ? "a" : "b") + std::to_string(k);
    }

    // Genotype k when it was not varied in all mode.
    static std::string untouched(std::size_t k) { return "c" + std::to_string(k); }

    // Whether the context records `target` as the individual being varied.
    static bool recorded(const StateP& state, const IndividualP& target) { return state->context()->child == target; }

    static std::vector<DeclaredParameter> declared()
    {
        // The descriptions include their defaults, so a changed default must change both the value
        // and the description text.
        return {
            {"crossover.genotypes", ParamKind::Text, "random",
             "if there are multiple genotypes, which to cross? 'random': a random pair, 'all': all pairs "
             "(default: random)"},
            {"crossover.protected", ParamKind::Text, "",
             "indexes of genotypes (separated by spaces) that are excluded (protected) from crossover "
             "(default: none)"},
        };
    }
};

template <>
struct Kind<Mutation> {
    static constexpr const char* Word = "mutation";

    static GenotypeP tagKind(Tags operators, const char* name = "Tag")
    {
        // The mirror of the crossover kind: `operators` are mutation operators and no crossover
        // operator is offered.
        return std::make_shared<test::TagGenotype>(name, Tags{}, std::move(operators));
    }

    static std::shared_ptr<Mutation> of(const StateP& state) { return state->mutation(); }

    static std::string probabilityKey(const std::string& op) { return "Tag.mut." + op; }

    static IndividualP target(const StateP& state, std::size_t genotypes)
    {
        // A mutation changes its target in place, so the target is the individual "a0 a1 ..."
        // itself.
        return tagIndividual(state, numbered("a", genotypes));
    }

    static bool vary(const StateP& state, const IndividualP& target) { return state->mutation()->alter(target); }

    static std::string varied(const std::string& op, std::size_t k) { return op + "(a" + std::to_string(k) + ")"; }

    // Genotypes other than the mutated one keep their tags, whichever genotype was drawn.
    static std::string other(std::size_t k, std::size_t) { return "a" + std::to_string(k); }

    static std::string untouched(std::size_t k) { return "a" + std::to_string(k); }

    static bool recorded(const StateP& state, const IndividualP& target)
    {
        return state->context()->mutated == target;
    }

    static std::vector<DeclaredParameter> declared()
    {
        return {
            {"mutation.indprob", ParamKind::Double, "0.3",
             "individual mutation probability (unless the algorithm overrides it) (default: 0.3)"},
            {"mutation.genotypes", ParamKind::Text, "random",
             "if there are multiple genotypes, which to mutate? 'random': a random one, all: mutate all "
             "(default: random)"},
            {"mutation.protected", ParamKind::Text, "",
             "indexes of genotypes (separated by spaces) that are excluded (protected) from mutation (default: none)"},
        };
    }
};

// The behaviour both dispatchers share, for each kind.
template <class D>
class Dispatch : public ::testing::Test {
protected:
    // The key of a parameter of the dispatcher ("crossover.genotypes").
    static std::string key(const char* name) { return std::string(Kind<D>::Word) + "." + name; }
};

using Dispatchers = ::testing::Types<Crossover, Mutation>;
// Each TYPED_TEST below runs once with Crossover and once with Mutation as TypeParam, and K names
// its Kind.
TYPED_TEST_SUITE(Dispatch, Dispatchers);

TYPED_TEST(Dispatch, DeclaresItsParametersWithTheirDefaultsAndDescriptions)
{
    using K = Kind<TypeParam>;
    const auto state = std::make_shared<State>();
    K::of(state)->declareParameters(state);
    pugi::xml_document document;
    const pugi::xml_node dump = document.append_child(pugi::node_element);
    // dumpAll writes one Entry element per parameter, carrying key and desc attributes and the
    // value as text, which the loop looks up by key.
    state->registry()->dumpAll(dump);

    for (const DeclaredParameter& parameter : K::declared()) {
        SCOPED_TRACE(parameter.key);
        const pugi::xml_node entry = dump.find_child_by_attribute("Entry", "key", parameter.key);
        ASSERT_TRUE(entry);
        EXPECT_STREQ(entry.text().get(), parameter.value);
        EXPECT_STREQ(entry.attribute("desc").value(), parameter.description);
        EXPECT_EQ(state->registry()->kindOf(parameter.key), parameter.kind);
    }
}

// Probabilities 0, 0.5, 0, 0.5 make the table 0, 0.5, 0.5, 1: an operator of probability 0
// is never chosen, except the first one when the draw is exactly 0. Probabilities that do
// not add up to 1 are scaled and warned of; with none given the choice is uniform.
TYPED_TEST(Dispatch, ChoosesOperatorsByCumulativeProbability)
{
    using K = Kind<TypeParam>;
    const std::string warning =
        std::string("Warning: Tag ") + K::Word + " operators: cumulative probability not equal to 1 (sum = ";
    // With a target of one genotype, each vary first draws index(1) for the genotype and then a
    // real for the operator from the cumulative table. 0.1 + 0.2 is not exactly 0.3 in binary, so
    // it is warned of yet written as 0.3, and scaling gives the table 1/3, 1, where 0.33 picks w
    // and 0.34 picks x. Without probabilities no real is drawn: index(3) picks among three
    // operators, so the draws 2 and 1 give y and x.
    const struct {
        const char* name;
        std::vector<double> probabilities;
        // Integer draws, used in order by the index calls.
        std::vector<std::int32_t> draws;
        std::vector<double> reals;
        Tags chosen;
        // The randomizer calls expected, in the order they are made.
        Tags calls;
        Tags messages;
    } cases[] = {
        {"the first operator whose cumulative probability reaches the draw",
         {0.0, 0.5, 0.0, 0.5},
         {0, 0, 0, 0, 0},
         {0.0, 0.25, 0.5, 0.5000001, 1.0},
         {"w", "x", "x", "z", "z"},
         {"index(1)", "real", "index(1)", "real", "index(1)", "real", "index(1)", "real", "index(1)", "real"},
         {}},
        {"a first operator of probability 0 takes only a draw of 0", {0.0, 1.0, 0.0}, {0, 0, 0}, {0.0, 1e-9, 1.0},
         {"w", "x", "x"}, {"index(1)", "real", "index(1)", "real", "index(1)", "real"}, {}},
        {"sum 4 scaled", {2.0, 2.0, 0.0}, {0, 0}, {0.5, 0.51}, {"w", "x"},
         {"index(1)", "real", "index(1)", "real"}, {warning + "4)"}},
        {"sum 3 scaled", {1.0, 2.0}, {0, 0}, {1.0 / 3.0, 0.34}, {"w", "x"},
         {"index(1)", "real", "index(1)", "real"}, {warning + "3)"}},
        {"sum written with 6 significant digits", {0.1, 0.2}, {0, 0}, {0.33, 0.34}, {"w", "x"},
         {"index(1)", "real", "index(1)", "real"}, {warning + "0.3)"}},
        {"sum 1", {0.25, 0.75}, {0, 0}, {0.25, 0.2500001}, {"w", "x"},
         {"index(1)", "real", "index(1)", "real"}, {}},
        {"no probabilities given: uniform", {0.0, 0.0, 0.0}, {0, 2, 0, 1}, {}, {"y", "x"},
         {"index(1)", "index(3)", "index(1)", "index(3)"}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Tags names{"w", "x", "y", "z"};
        const auto random = scripted(c.draws, c.reals);
        // Only the first probabilities.size() names become operators, so a probability key exists
        // for each operator and no other.
        const StateP state = tagState({K::tagKind(Tags(names.begin(), names.begin() + c.probabilities.size()))},
                                      random);
        for (std::size_t k = 0; k < c.probabilities.size(); ++k)
            state->registry()->modify(K::probabilityKey(names[k]), c.probabilities[k]);
        test::CapturedStream out(std::cout);
        // Scaling and uniform choice are not errors: initialize still succeeds and only warns.
        EXPECT_TRUE(K::of(state)->initialize(state));
        EXPECT_EQ(loggedTexts(state), c.messages);
        for (const Logger::Log& message : state->logger()->pendingMessages())
            EXPECT_EQ(message.level, 1);

        Tags chosen;
        for (std::size_t k = 0; k < c.chosen.size(); ++k) {
            const IndividualP target = K::target(state, 1);
            EXPECT_TRUE(K::vary(state, target));
            chosen.push_back(tagsOf(*target)[0]);
        }
        Tags expected;
        for (const std::string& op : c.chosen)
            expected.push_back(K::varied(op, 0));
        EXPECT_EQ(chosen, expected);
        EXPECT_EQ(random->calls, c.calls);
        // Every scripted draw must have been used, so a missing draw shows up as well as an extra
        // one.
        EXPECT_TRUE(random->exhausted());
    }
}

TYPED_TEST(Dispatch, ReadsProtectedIndexesUpToTheFirstTokenThatIsNoIndex)
{
    using K = Kind<TypeParam>;
    // Indexes are read up to the first token that is no number, so "1 x 7", "0,7" and "1,5" stop
    // before 7 and 5. With two genotypes only 0 and 1 are valid, and any index read before the
    // stop that is larger, like 9 in " 1\t9" or the 2 in "1 0 2", rejects the whole text; blanks
    // and tabs only separate indexes.
    const struct {
        const char* text;
        bool rejected;
    } cases[] = {
        {"", false},      {"0", false},     {"1", false},    {"1 0", false}, {"1 x 7", false},
        {"0 1 z 5", false}, {"0,7", false}, {"1,5", false},  {"2", true},    {"0 2", true},
        {" 1\t9", true},  {"1 0 2", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const StateP state = tagState({K::tagKind({"x"}), K::tagKind({"x"})}, scripted({}));
        state->registry()->modify(TestFixture::key("protected"), std::string(c.text));
        test::CapturedStream out(std::cout);
        if (c.rejected) {
            try {
                K::of(state)->initialize(state);
                ADD_FAILURE() << "accepted";
            } catch (const InitError& error) {
                // The InitError carries no text; the reason appears only in the level-1 log
                // message.
                EXPECT_STREQ(error.what(), "");
            }
            ASSERT_EQ(state->logger()->pendingMessages().size(), 1u);
            EXPECT_EQ(state->logger()->pendingMessages()[0].level, 1);
            EXPECT_EQ(loggedTexts(state), Tags{"Error: invalid genotype index (key: " + TestFixture::key("protected")
                                               + ")!"});
        } else {
            EXPECT_TRUE(K::of(state)->initialize(state));
            EXPECT_TRUE(state->logger()->pendingMessages().empty());
        }
    }
}

TYPED_TEST(Dispatch, ProtectedGenotypeDrawnInRandomModeLeavesTheIndividualAsItWas)
{
    using K = Kind<TypeParam>;
    // The single draw picks genotype 0, which is protected, so no operator is drawn.
    const auto random = scripted({0});
    const StateP state = tagState({K::tagKind({"x"})}, random);
    state->registry()->modify(TestFixture::key("protected"), std::string("0"));
    // Level 5 turns tracing on, which shows how far the vary got before it stopped.
    state->registry()->modify("log.level", std::uint32_t{5});
    state->logger()->initialize(state);
    K::of(state)->initialize(state);
    const IndividualP target = K::target(state, 1);
    const GenotypeP genotype = (*target)[0];
    const Tags before = tagsOf(*target);

    test::CapturedStream out(std::cout);
    EXPECT_FALSE(K::vary(state, target));

    // The very same genotype object remains, not a replacement with equal tags.
    EXPECT_EQ((*target)[0], genotype);
    EXPECT_EQ(tagsOf(*target), before);
    EXPECT_FALSE(target->fitness->isCurrent()) << "marked stale even when nothing changed";
    EXPECT_EQ(random->calls, Tags{"index(1)"});
    EXPECT_EQ(state->logger()->pendingMessages().size(), 1u) << "only the individual before the change is traced";
}

// Genotype 1 is protected and genotype 2's kind offers no operator of the dispatcher's kind.
TYPED_TEST(Dispatch, VariesOnlyGenotypesThatAreNeitherProtectedNorWithoutOperators)
{
    using K = Kind<TypeParam>;
    // Random mode draws index(3) per vary: 1 hits the protected genotype and 2 the Bare one, both
    // giving false, and only the third draw 0 reaches an operator, drawn with index(1). All mode
    // draws no genotype at all; it passes over 1 and 2 itself and draws only the operator for
    // genotype 0.
    const struct {
        const char* mode;
        std::vector<std::int32_t> draws;
        std::vector<bool> answers;
        Tags varied;
        Tags calls;
    } cases[] = {
        {"random", {1, 2, 0, 0}, {false, false, true},
         {K::varied("x", 0), K::other(1, 0), K::other(2, 0)},
         {"index(3)", "index(3)", "index(3)", "index(1)"}},
        {"all", {0}, {true}, {K::varied("x", 0), K::untouched(1), K::untouched(2)}, {"index(1)"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mode);
        const auto random = scripted(c.draws);
        const StateP state = tagState({K::tagKind({"x"}), K::tagKind({"x"}), K::tagKind({}, "Bare")}, random);
        state->registry()->modify(TestFixture::key("genotypes"), std::string(c.mode));
        state->registry()->modify(TestFixture::key("protected"), std::string("1"));
        K::of(state)->initialize(state);
        const IndividualP target = K::target(state, 3);

        for (const bool answer : c.answers) {
            // A fresh fitness each round, so every call is checked on its own for marking it
            // stale.
            target->fitness = std::make_shared<FitnessMax>();
            EXPECT_EQ(K::vary(state, target), answer);
            EXPECT_FALSE(target->fitness->isCurrent()) << "marked stale even when nothing changed";
            EXPECT_TRUE(K::recorded(state, target)) << "recorded even when nothing changed";
        }
        // For crossover, the random mode's last vary bred genotype 0, so 1 and 2 are copied from
        // the second parent.
        EXPECT_EQ(tagsOf(*target), c.varied);
        EXPECT_EQ(random->calls, c.calls);
    }
}

TYPED_TEST(Dispatch, AllModeVariesEveryGenotypeThatIsNotProtected)
{
    using K = Kind<TypeParam>;
    // One operator draw each for genotypes 0 and 2; the protected genotype 1 takes none.
    const auto random = scripted({0, 0});
    const StateP state = tagState({K::tagKind({"x"}), K::tagKind({"x"}), K::tagKind({"x"})}, random);
    state->registry()->modify(TestFixture::key("genotypes"), std::string("all"));
    state->registry()->modify(TestFixture::key("protected"), std::string("1"));
    K::of(state)->initialize(state);
    const IndividualP target = K::target(state, 3);

    EXPECT_TRUE(K::vary(state, target));

    EXPECT_EQ(tagsOf(*target), (Tags{K::varied("x", 0), K::untouched(1), K::varied("x", 2)}));
    EXPECT_EQ(random->calls, (Tags{"index(1)", "index(1)"}));
    EXPECT_TRUE(state->logger()->pendingMessages().empty());
}

TYPED_TEST(Dispatch, GenotypeWhoseKindOffersNoOperatorIsNeverVaried)
{
    using K = Kind<TypeParam>;
    for (const char* mode : {"random", "all"}) {
        SCOPED_TRACE(mode);
        const bool randomMode = std::string(mode) == "random";
        // In random mode the first draw 1 picks the Bare genotype, and the second vary then draws
        // 0 for the genotype and 0 for its operator; all mode needs only one operator draw per
        // vary.
        const auto random = scripted(randomMode ? std::vector<std::int32_t>{1, 0, 0} : std::vector<std::int32_t>{0, 0});
        const StateP state = tagState({K::tagKind({"x"}), K::tagKind({}, "Bare")}, random);
        state->registry()->modify(TestFixture::key("genotypes"), std::string(mode));
        K::of(state)->initialize(state);
        const IndividualP target = K::target(state, 2);

        const bool first = K::vary(state, target);
        const bool second = K::vary(state, target);

        if (randomMode) {
            EXPECT_FALSE(first) << "genotype 1 drawn";
            EXPECT_TRUE(second);
            EXPECT_EQ(tagsOf(*target), (Tags{K::varied("x", 0), K::other(1, 0)}));
            EXPECT_EQ(random->calls, (Tags{"index(2)", "index(2)", "index(1)"}));
        } else {
            EXPECT_TRUE(first);
            EXPECT_TRUE(second);
            // Crossover rebreeds genotype 0 from fresh parents while mutation varies the already
            // varied genotype again, so only the change itself is checked here.
            EXPECT_NE(tagsOf(*target)[0], K::untouched(0));
            EXPECT_EQ(tagsOf(*target)[1], K::untouched(1));
            EXPECT_EQ(random->calls, (Tags{"index(1)", "index(1)"}));
        }
    }
}

TYPED_TEST(Dispatch, UnknownModeWarnsAndVariesOneGenotypeAtRandom)
{
    using K = Kind<TypeParam>;
    // Mode names are matched exactly, so "All" is as unknown as "both", and either falls back to
    // random mode.
    for (const char* mode : {"All", "both"}) {
        SCOPED_TRACE(mode);
        const auto random = scripted({1, 0});
        const StateP state = tagState({K::tagKind({"x"}), K::tagKind({"x"})}, random);
        state->registry()->modify(TestFixture::key("genotypes"), std::string(mode));
        test::CapturedStream out(std::cout);
        K::of(state)->initialize(state);
        ASSERT_EQ(state->logger()->pendingMessages().size(), 1u);
        EXPECT_EQ(state->logger()->pendingMessages()[0].level, 1);
        EXPECT_EQ(loggedTexts(state), Tags{"Warning: invalid parameter value (key: " + TestFixture::key("genotypes")
                                           + ")"});

        const IndividualP target = K::target(state, 2);
        K::vary(state, target);

        // Draw 1 picks genotype 1, so a crossover child copies genotype 0 from the first parent.
        EXPECT_EQ(tagsOf(*target), (Tags{K::other(0, 1), K::varied("x", 1)}));
        EXPECT_EQ(random->calls, (Tags{"index(2)", "index(1)"}));
    }
}

TYPED_TEST(Dispatch, VariesAnUnevaluatedIndividual)
{
    using K = Kind<TypeParam>;
    const StateP state = tagState({K::tagKind({"x"})}, scripted({0, 0}));
    K::of(state)->initialize(state);
    const IndividualP target = K::target(state, 1);
    // An individual with no fitness at all must still be varied.
    target->fitness = nullptr;

    EXPECT_TRUE(K::vary(state, target));
    EXPECT_EQ(tagsOf(*target), Tags{K::varied("x", 0)});
}

TYPED_TEST(Dispatch, LetsAReleasedStateBeDestroyed)
{
    using K = Kind<TypeParam>;
    StateP state = test::permutationState(4);
    K::of(state)->declareParameters(state);
    K::of(state)->initialize(state);
    // A weak pointer observes the state without keeping it alive, so only references held
    // elsewhere can keep it from expiring.
    const std::weak_ptr<State> watcher = state;

    state.reset();

    EXPECT_TRUE(watcher.expired()) << "the dispatcher or its operators keep the state alive";
}

// ---- crossover only

TEST(Crossover, RandomModeBreedsTheDrawnGenotypeAndCopiesTheOthersFromEitherParent)
{
    // Draw 1 picks genotype 1 of three and draw 0 its only operator.
    const auto random = scripted({1, 0});
    const auto tagKind = Kind<Crossover>::tagKind;
    const StateP state = tagState({tagKind({"x"}, "Tag"), tagKind({"x"}, "Tag"), tagKind({"x"}, "Tag")}, random);
    state->crossover()->initialize(state);
    const IndividualP parent1 = tagIndividual(state, {"a0", "a1", "a2"});
    const IndividualP parent2 = tagIndividual(state, {"b0", "b1", "b2"});
    const IndividualP child = tagIndividual(state, {"c0", "c1", "c2"});

    EXPECT_TRUE(state->crossover()->combine(parent1, parent2, child));

    EXPECT_EQ(tagsOf(*child), (Tags{"a0", "x(a1,b1)", "b2"}));
    EXPECT_NE((*child)[0], (*parent1)[0]) << "copied genotypes are clones";
    EXPECT_NE((*child)[2], (*parent2)[2]) << "copied genotypes are clones";
    // Each clone takes the index of the slot it fills in the child.
    EXPECT_EQ((*child)[0]->index(), 0u);
    EXPECT_EQ((*child)[2]->index(), 2u);
    EXPECT_EQ(random->calls, (Tags{"index(3)", "index(1)"}));
}

TEST(Crossover, ChildThatIsAParentIsBredFromThatParentAsItWas)
{
    // Parents and child may be one object, and the child must be bred from the parents' genotypes
    // as they were before it changed, so "child is parent 1" still gives x(a,b).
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
        // Each case runs in both modes, which must agree for a single genotype.
        for (const char* mode : {"random", "all"}) {
            SCOPED_TRACE(mode);
            const StateP state = tagState({Kind<Crossover>::tagKind({"x"})}, scripted({0, 0}));
            state->registry()->modify("crossover.genotypes", std::string(mode));
            state->crossover()->initialize(state);
            const std::vector<IndividualP> individuals{tagIndividual(state, {"a"}), tagIndividual(state, {"b"})};

            state->crossover()->combine(individuals[c.parent1], individuals[c.parent2], individuals[c.child]);

            EXPECT_EQ(tagsOf(*individuals[c.child]), Tags{c.bred});
            EXPECT_EQ(state->context()->firstParent, individuals[c.parent1]) << "the context keeps the caller's";
            EXPECT_EQ(state->context()->child, individuals[c.child]);
        }
    }
}

TEST(Crossover, RecordsTheCrossingInTheContextAndTracesItAtLevelFive)
{
    // Level 4 shows that nothing is traced below level five.
    for (const std::uint32_t level : {4u, 5u}) {
        SCOPED_TRACE(level);
        const StateP state = tagState({Kind<Crossover>::tagKind({"x"})}, scripted({0, 0}));
        state->registry()->modify("log.level", level);
        state->logger()->initialize(state);
        state->crossover()->initialize(state);
        const IndividualP parent1 = tagIndividual(state, {"a"});
        const IndividualP parent2 = tagIndividual(state, {"b"});
        const IndividualP child = tagIndividual(state, {"c"});
        // Both parents go into one message before breeding, and the child into a second one
        // afterwards.
        const std::string parentsText = "Crossover, 1st parent: " + parent1->toText()
                                        + "\nCrossover, 2nd parent: " + parent2->toText();

        test::CapturedStream out(std::cout);
        state->crossover()->combine(parent1, parent2, child);

        EXPECT_EQ(state->context()->firstParent, parent1);
        EXPECT_EQ(state->context()->secondParent, parent2);
        EXPECT_EQ(state->context()->child, child);
        EXPECT_FALSE(child->fitness->isCurrent());
        // Only the child is marked stale; the parents keep their current fitness.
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

// p1 = 0 1 2 3 4 5 6 7, p2 = 3 7 5 1 6 0 2 4 and OX with c1 = 2, c2 = 4 give 1 6 2 3 4 0 7 5.
TEST(Crossover, BreedsAPermutationWithTheChosenOperatorAndTheStatesDraws)
{
    const StateP state = test::permutationState(8);
    state->crossover()->declareParameters(state);
    state->registry()->modify("Permutation.crx.OX", 1.0);
    const auto parent1 = std::make_shared<Individual>(state);
    const auto parent2 = std::make_shared<Individual>(state);
    const auto child = std::make_shared<Individual>(state);
    static_cast<Permutation::Permutation&>(*(*parent1)[0]).indices = {0, 1, 2, 3, 4, 5, 6, 7};
    static_cast<Permutation::Permutation&>(*(*parent2)[0]).indices = {3, 7, 5, 1, 6, 0, 2, 4};
    // index(1) picks the genotype, the real 0.5 the operator, index(7) gives c1 = 2 and int(2, 7)
    // gives c2 = 4, so the second cut is drawn from c1 upward.
    const auto random = scripted({0, 2, 4}, {0.5});
    state->setRandomizer(random);
    state->crossover()->initialize(state);

    EXPECT_TRUE(state->crossover()->combine(parent1, parent2, child));

    // OX keeps p1's 2 3 4 at positions 2 to 4 and reads p2 from position 5 on, 0 2 4 3 7 5 1 6
    // less 2 3 4, into positions 5, 6, 7, 0 and 1.
    EXPECT_EQ(static_cast<const Permutation::Permutation&>(*(*child)[0]).indices,
              (std::vector<std::int32_t>{1, 6, 2, 3, 4, 0, 7, 5}));
    EXPECT_EQ(random->calls, (Tags{"index(1)", "real", "index(7)", "int(2, 7)"}));
}

// ---- mutation only

TEST(Mutation, AlterPoolMutatesEachIndividualWhoseDrawIsAtMostTheProbability)
{
    // Each individual takes one real and is mutated when the draw is at most indprob, so 0.3
    // against 0.3 mutates and 0.31 does not; a mutated one then draws index(1) for its genotype
    // and index(1) for its operator.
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
        // Two index draws are scripted per individual, enough even when every one is mutated.
        const auto random = scripted(std::vector<std::int32_t>(2 * c.reals.size(), 0), c.reals);
        const StateP state = tagState({Kind<Mutation>::tagKind({"m"})}, random);
        state->registry()->modify("mutation.indprob", c.probability);
        state->mutation()->initialize(state);
        std::vector<IndividualP> pool;
        for (std::size_t k = 0; k < c.reals.size(); ++k)
            pool.push_back(tagIndividual(state, {"i" + std::to_string(k)}));

        const std::uint32_t count = state->mutation()->alterPool(pool);

        Tags expectedCalls;
        std::uint32_t expectedCount = 0;
        for (std::size_t k = 0; k < pool.size(); ++k) {
            const std::string before = "i" + std::to_string(k);
            EXPECT_EQ(tagsOf(*pool[k]), Tags{c.mutated[k] ? "m(" + before + ")" : before});
            // Individuals left unmutated keep their current fitness.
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

TEST(Mutation, AlterMutatesWhateverTheIndividualProbabilityAndRecordsIt)
{
    const auto random = scripted({0, 0});
    const StateP state = tagState({Kind<Mutation>::tagKind({"m"})}, random);
    // indprob 0 shows that alter ignores it: no real is drawn, only the genotype and the operator.
    state->registry()->modify("mutation.indprob", 0.0);
    state->mutation()->initialize(state);
    const IndividualP individual = tagIndividual(state, {"a"});

    EXPECT_TRUE(state->mutation()->alter(individual));

    EXPECT_EQ(tagsOf(*individual), Tags{"m(a)"});
    EXPECT_FALSE(individual->fitness->isCurrent());
    EXPECT_EQ(state->context()->mutated, individual);
    EXPECT_EQ(random->calls, (Tags{"index(1)", "index(1)"}));
}

TEST(Mutation, TracesTheMutantAtLevelFiveOnly)
{
    for (const std::uint32_t level : {4u, 5u}) {
        SCOPED_TRACE(level);
        const StateP state = tagState({Kind<Mutation>::tagKind({"m"})}, scripted({0, 0}));
        state->registry()->modify("log.level", level);
        state->logger()->initialize(state);
        state->mutation()->initialize(state);
        const IndividualP individual = tagIndividual(state, {"a"});
        const std::string before = individual->toText();

        test::CapturedStream out(std::cout);
        state->mutation()->alter(individual);

        if (level == 5) {
            EXPECT_EQ(loggedTexts(state),
                      (Tags{"Mutating individual: " + before, "Mutated individual: " + individual->toText()}));
            EXPECT_NE(individual->toText().find("<Tag>m(a)</Tag>"), std::string::npos);
        } else {
            EXPECT_TRUE(state->logger()->pendingMessages().empty());
        }
    }
}

TEST(Mutation, MutatesAgainWhileTheIndividualEqualsAnotherOfItsDeme)
{
    // keepDistinct mutates the individual while it equals any other member of the deme, never
    // comparing it with itself, and returns the number of mutations; mutation.distinct 0 turns it
    // off. For a, a, m(a): a equals the second a, becomes m(a), equals the third member and
    // becomes m(m(a)), which is unlike all, so 2.
    const struct {
        const char* name;
        std::uint32_t distinct;
        Tags deme;
        std::uint32_t mutations;
        const char* after;
    } cases[] = {
        {"off", 0, {"a", "a"}, 0, "a"},
        {"unlike the others", 1, {"a", "b"}, 0, "a"},
        {"like another", 1, {"a", "a"}, 1, "m(a)"},
        {"like another after one mutation", 1, {"a", "a", "m(a)"}, 2, "m(m(a))"},
        {"at most ten mutations", 1, {}, 10, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Twenty zero draws cover ten mutations of two draws each.
        const StateP state = tagState({Kind<Mutation>::tagKind({"m"})}, scripted(std::vector<std::int32_t>(20, 0)));
        state->registry()->modify("mutation.distinct", c.distinct);
        state->mutation()->initialize(state);
        // Without a deme given: "a", another "a" and every mutant of "a" up to the tenth.
        Tags tags = c.deme;
        std::string after = c.after;
        if (tags.empty()) {
            // Each mutant equals the next member, so only the cap of ten mutations ends the loop.
            tags = {"a", "a"};
            for (int k = 0; k < 10; ++k)
                tags.push_back("m(" + tags.back() + ")");
            after = tags.back();
        }
        std::vector<IndividualP> deme;
        for (const std::string& tag : tags)
            deme.push_back(tagIndividual(state, {tag}));

        EXPECT_EQ(state->mutation()->keepDistinct(deme.front(), deme), c.mutations);
        EXPECT_EQ(tagsOf(*deme.front()), Tags{after});
    }
}

// Inversion with a = 1, b = 5 turns 0 1 2 3 4 5 6 7 into 0 5 4 3 2 1 6 7.
TEST(Mutation, PerturbsAPermutationWithTheChosenOperatorAndTheStatesDraws)
{
    const StateP state = test::permutationState(8);
    state->mutation()->declareParameters(state);
    state->registry()->modify("Permutation.mut.inv", 1.0);
    const auto individual = std::make_shared<Individual>(state);
    static_cast<Permutation::Permutation&>(*(*individual)[0]).indices = {0, 1, 2, 3, 4, 5, 6, 7};
    // The real 0.3 equals the default indprob 0.3, so the individual is mutated; index(1) picks
    // the genotype, 0.99 the operator, index(7) gives a = 1 and int(1, 7) gives b = 5, and
    // positions 1 to 5 are reversed.
    const auto random = scripted({0, 1, 5}, {0.3, 0.99});
    state->setRandomizer(random);
    state->mutation()->initialize(state);

    // alterPool returns the number of individuals it mutated, here the single one.
    EXPECT_EQ(state->mutation()->alterPool({individual}), 1u);

    EXPECT_EQ(static_cast<const Permutation::Permutation&>(*(*individual)[0]).indices,
              (std::vector<std::int32_t>{0, 5, 4, 3, 2, 1, 6, 7}));
    EXPECT_EQ(random->calls, (Tags{"real", "index(1)", "real", "index(7)", "int(1, 7)"}));
}

}  // namespace
}  // namespace evo
