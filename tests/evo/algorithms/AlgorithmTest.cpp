/*
 * Tests the Algorithm base class through a subclass that records each deme it steps, and checks
 * every registered algorithm by name. Most tests build a two-deme population, give the algorithm
 * an evaluator and set the state as its owner, then call evaluatePopulation or runGeneration on
 * that state. The checks cover the order of deme steps, the log lines around a generation, where
 * evaluations are counted, stopping early once termination is requested, dropping and replacing
 * individuals, the parameters each algorithm declares, and whether a seeded run from a parameter
 * file repeats exactly.
 */
#include "evo/algorithms/Algorithm.h"

#include "evo/core/EvaluateOp.h"
#include "evo/engine/State.h"
#include "evo/population/Population.h"
#include "evo/population/StatCalc.h"
#include "tests/support/CapturedStream.h"
#include "tests/support/PopulationState.h"
#include "tests/support/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iostream>
#include <string>

namespace evo {
namespace {

// Records the demes it steps and evaluates each deme's first individual.
class RecordingAlgorithm : public Algorithm {
public:
    // The name given here is the prefix of the log lines that the first test expects.
    RecordingAlgorithm() : Algorithm("Recording") {}
    // Returns true every time, so runGeneration's result shows only how the base class handles the
    // demes.
    bool stepDeme(ServicesP, DemeP deme) override
    {
        stepped.push_back(deme);
        // Each step makes exactly one evaluation, so a generation over two demes adds two to the
        // count.
        evaluateIndividual((*deme)[0]);
        return true;
    }
    // Stored in call order, so a test can compare it with the population's own deme order.
    std::vector<DemeP> stepped;
};

StateP twoDemeState(const std::shared_ptr<RecordingAlgorithm>& algorithm)
{
    // With 2 demes and at least 3 individuals each, deme 1 has the position 2 that a later test
    // uses.
    const StateP state = test::populationState(2, 3);
    // The population is built before any test steps it, so every deme holds individuals before the
    // first evaluation.
    state->population()->build(state);
    algorithm->evaluator = std::make_shared<test::ZeroEvaluator>();
    // Every test that uses this helper calls the algorithm right after both fields are set.
    algorithm->owner = state;
    return state;
}

TEST(Algorithm, StepsEveryDemeBetweenOneStartAndOneEndLine)
{
    const auto algorithm = std::make_shared<RecordingAlgorithm>();
    const StateP state = twoDemeState(algorithm);
    // Level 4 lets the start and end lines reach std::cout, where CapturedStream collects them.
    test::logAtLevel(state, 4);
    test::CapturedStream out(std::cout);

    EXPECT_TRUE(algorithm->runGeneration(state));

    const Population& population = *state->population();
    // Deme 0 comes first and deme 1 second, each exactly once.
    EXPECT_EQ(algorithm->stepped, (std::vector<DemeP>{population[0], population[1]}));
    EXPECT_EQ(out.text(), "Recording: starting generation\nRecording: ending generation\n");
}

TEST(Algorithm, CountsEveryEvaluationOnDemeZero)
{
    const auto algorithm = std::make_shared<RecordingAlgorithm>();
    const StateP state = twoDemeState(algorithm);

    // Evaluating all 2 × 3 individuals gives 6 evaluations, and the generation after it adds 2,
    // for 8.
    EXPECT_TRUE(algorithm->evaluatePopulation(state));
    algorithm->runGeneration(state);

    const Population& population = *state->population();
    EXPECT_EQ(population[0]->statistics()->evaluations(), 8u);
    // Every count goes to deme zero's statistics, so deme 1 stays at zero.
    EXPECT_EQ(population[1]->statistics()->evaluations(), 0u);
    for (const DemeP& deme : population) {
        for (const IndividualP& individual : *deme)
            EXPECT_NE(individual->fitness, nullptr);
    }
    // Deme 1 is stepped last, so its first individual is the last one the context records as
    // evaluated.
    EXPECT_EQ(state->context()->evaluated, population[1]->individuals()[0]);
}

// Asks the run to end while it evaluates, as a stop request or a time limit does while a
// long layout is under way, and scores each individual by the evaluations made so far.
class EndingEvaluator : public EvaluateOp {
public:
    // Locks the weak pointer, so termination is requested only while the state is still alive.
    FitnessP evaluate(IndividualP) override
    {
        ++evaluations;
        if (const ServicesP owner = state.lock())
            owner->requestTermination();
        // The fitness equals the running count, so the first individual scores 1.0.
        return test::fitnessOf(static_cast<double>(evaluations));
    }

    std::weak_ptr<Services> state;
    std::uint64_t evaluations = 0;
};

// The first population was evaluated whole, one long layout after another, however long
// the run had been told to end; now the individuals after the stop become copies of the
// first, each with its fitness, in its own place.
TEST(Algorithm, StopsEvaluatingTheFirstPopulationOnceTheRunShouldEnd)
{
    const auto algorithm = std::make_shared<RecordingAlgorithm>();
    const StateP state = twoDemeState(algorithm);
    const auto evaluator = std::make_shared<EndingEvaluator>();
    evaluator->state = state;
    algorithm->evaluator = evaluator;

    // The population was built but not yet evaluated, so this is its first evaluation.
    EXPECT_TRUE(algorithm->evaluatePopulation(state));

    // Only the first individual is evaluated, because termination is requested during that call.
    EXPECT_EQ(evaluator->evaluations, 1u);
    const Population& population = *state->population();
    EXPECT_EQ(population[0]->statistics()->evaluations(), 1u);
    const IndividualP& first = (*population[0])[0];
    for (const DemeP& deme : population) {
        for (std::uint32_t position = 0; position < deme->size(); ++position) {
            const IndividualP& individual = (*deme)[position];
            ASSERT_NE(individual->fitness, nullptr);
            EXPECT_EQ(individual->fitness->value(), 1.0);
            // Every individual after the stop copies the first individual's order.
            EXPECT_EQ(test::orderOf(individual), test::orderOf(first));
            // A copy takes the position of the slot it fills, not the first individual's position
            // 0.
            EXPECT_EQ(individual->position, position);
            if (individual != first) {
                // Copies have equal fitness values but not the same fitness object.
                EXPECT_NE(individual->fitness, first->fitness) << "a copy has a fitness of its own";
            }
        }
    }
}

TEST(Algorithm, DropsOnlyTheFirstOccurrenceOfTheSameObject)
{
    const std::vector<IndividualP> three = test::scoredIndividuals({1, 1, 1});
    std::vector<IndividualP> pool{three[0], three[1], three[0], three[2]};

    // Only the first of the two matching pointers is removed, and the later one keeps its place.
    EXPECT_TRUE(Algorithm::dropFrom(three[0], pool));
    EXPECT_EQ(pool, (std::vector<IndividualP>{three[1], three[0], three[2]}));

    const IndividualP stranger = test::scoredIndividual(1);
    // A pointer that is not in the pool returns false and leaves the pool as it was.
    EXPECT_FALSE(Algorithm::dropFrom(stranger, pool));
    EXPECT_EQ(pool.size(), 3u);
}

TEST(Algorithm, PutsAReplacementInTheOldOnesPlace)
{
    const auto algorithm = std::make_shared<RecordingAlgorithm>();
    const StateP state = twoDemeState(algorithm);
    algorithm->runGeneration(state);  // the current deme is now deme 1
    const DemeP deme = (*state->population())[1];
    const IndividualP old = (*deme)[2];
    // The copy is a new object, separate from the old one, which the last check confirms.
    const IndividualP copy = algorithm->duplicate(old);

    // The old individual's slot is looked up in the current deme, and the copy's position is set
    // to match it.
    algorithm->putInPlace(old, copy);

    EXPECT_EQ((*deme)[2], copy);
    EXPECT_EQ(copy->position, 2u);
    EXPECT_NE(copy, old);
}

TEST(Algorithm, EachDeclaresItsParametersUnderItsName)
{
    const auto state = std::make_shared<State>();
    for (const char* name : {"SteadyStateTournament", "RouletteWheel", "Elimination", "RandomSearch",
                             "GeneticAnnealing", "EvolutionStrategy"})
        state->registeredAlgorithm(name)->declareParameters(state);
    pugi::xml_document document;
    const pugi::xml_node dump = document.append_child(pugi::node_element);
    // The dump holds every registered entry, with its key, value and description.
    state->registry()->dumpAll(dump);

    // Listed in key order, the order the dump is expected to follow; each key carries its
    // algorithm's name as a prefix.
    const struct {
        const char* key;
        ParamKind kind;
        const char* value;
        const char* description;
    } expected[] = {
        {"Elimination.gengap", ParamKind::Double, "0.6", "generation gap (percentage of population to be eliminated)"},
        {"Elimination.selpressure", ParamKind::Double, "10",
         "selection pressure: how much is the worst individual 'worse' than the best"},
        {"EvolutionStrategy.lambda", ParamKind::UnsignedInt, "4",
         "number of offspring created in each iteration (default: 4)"},
        {"EvolutionStrategy.mu", ParamKind::UnsignedInt, "1", "the size of parent population (default: 1)"},
        {"EvolutionStrategy.rho", ParamKind::UnsignedInt, "1",
         "number of parents used to create an offspring; may be 1 or 2 (default: 1)"},
        {"EvolutionStrategy.selection", ParamKind::Text, "plus",
         "selection scheme: \"plus\", uses both parents and offspring) or \"comma\", uses just offspring "
         "(default: plus)"},
        {"GeneticAnnealing.coolingfactor", ParamKind::Double, "0.7", "simulated annealing cooling factor"},
        {"GeneticAnnealing.elitism", ParamKind::UnsignedInt, "0", "is the best individual preserved"},
        {"GeneticAnnealing.energybank", ParamKind::Double, "200", "total starting energy bank (fitness dependant)"},
        {"RouletteWheel.crxprob", ParamKind::Double, "0.5", "crossover rate"},
        {"RouletteWheel.selpressure", ParamKind::Double, "10",
         "selection pressure: how much is the best individual 'better' than the worst"},
        {"SteadyStateTournament.tsize", ParamKind::UnsignedInt, "3",
         "tournament size (individuals selected randomly, worst one eliminated)"},
    };
    // In key order, and nothing else: RandomSearch declares nothing.
    pugi::xml_node entry = dump.first_child();
    for (const auto& parameter : expected) {
        SCOPED_TRACE(parameter.key);
        ASSERT_TRUE(entry);
        EXPECT_STREQ(entry.attribute("key").value(), parameter.key);
        EXPECT_STREQ(entry.text().get(), parameter.value);
        EXPECT_STREQ(entry.attribute("desc").value(), parameter.description);
        // The registry also stores each parameter's kind, which the dump text alone does not show.
        EXPECT_EQ(state->registry()->kindOf(parameter.key), parameter.kind);
        entry = entry.next_sibling();
    }
    // Fails if the dump holds more entries than the table lists.
    EXPECT_FALSE(entry) << entry.attribute("key").value();
}

TEST(Algorithm, EachRunsAlikeTwiceWithOneSeedWhenTheParameterFileNamesIt)
{
    const struct {
        const char* name;
        const char* entries;
    } cases[] = {
        {"SteadyStateTournament", ""},
        {"RouletteWheel", "<Entry key=\"crxprob\">0.8</Entry>"},
        {"Elimination", "<Entry key=\"gengap\">0.5</Entry>"},
        {"RandomSearch", ""},
        {"GeneticAnnealing", "<Entry key=\"elitism\">1</Entry>"},
        {"EvolutionStrategy", "<Entry key=\"mu\">2</Entry><Entry key=\"rho\">2</Entry>"},
    };
    const test::TemporaryFolder folder;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // One file per algorithm, so each case reads only its own settings.
        std::string path = (folder.path / (std::string(c.name) + ".txt")).string();
        // Seed 42, three generations, a population of 8 and log level 1, plus the algorithm's own
        // entries.
        std::ofstream(path) << "<EVO><Algorithm><" << c.name << ">" << c.entries << "</" << c.name
                            << "></Algorithm><Genotype><Permutation><Entry key=\"size\">6</Entry>"
                               "<Entry key=\"crx.OX\">1</Entry><Entry key=\"mut.inv\">1</Entry></Permutation>"
                               "</Genotype><Registry><Entry key=\"randomizer.seed\">42</Entry>"
                               "<Entry key=\"term.maxgen\">3</Entry><Entry key=\"population.size\">8</Entry>"
                               "<Entry key=\"log.level\">1</Entry></Registry></EVO>";
        std::string program = "test";
        // Copies the layout of a program's argv: the program name, then the parameter file's path.
        char* arguments[] = {program.data(), path.data()};
        std::string outputs[2];
        // Each of the two runs uses a fresh State, so nothing carries over from the first run to
        // the second.
        for (std::string& output : outputs) {
            const auto state = std::make_shared<State>();
            state->setEvaluator(std::make_shared<test::FixedPointsEvaluator>());
            test::CapturedStream out(std::cout);
            test::CapturedStream err(std::cerr);
            ASSERT_TRUE(state->initialize(2, arguments)) << err.text();
            ASSERT_TRUE(state->run());
            EXPECT_EQ(state->algorithm()->name(), c.name);
            // The run stops at the three generations that term.maxgen sets.
            EXPECT_EQ(state->generation(), 3u);
            // More than the 8 first-population evaluations shows that the generations after it
            // made evaluations too.
            EXPECT_GT((*state->population())[0]->statistics()->evaluations(), 8u);
            EXPECT_EQ(err.text(), "");
            output = out.text();
        }
        EXPECT_NE(outputs[0].find("Best of run: "), std::string::npos) << outputs[0];
        // The same seed and settings must give the same output, character for character.
        EXPECT_EQ(outputs[0], outputs[1]);
    }
}

}  // namespace
}  // namespace evo
